/*
 * Resolves a font name to a shared font through the skin, keeping the latest answer so that a
 * repeated request skips the skin.
 */
#include "orvel_kiln_gui/skin/UniversalFontLoader.h"

#include "orvel_kiln_gui/skin/Skin.h"

namespace orvel::kiln {

void UniversalFontLoader::load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name)
{
    // An empty last_font_ forces a lookup even for the same name, so a failure is retried on the
    // next call instead of being remembered.
    if (name != last_name_ || !last_font_) {
        last_name_ = name;
        last_font_.reset();
        ++lookups_;
        if (Skin* skin = Skin::instance()) {
            last_font_ = skin->find_font(name);
            if (!last_font_) {
                try {
                    last_font_ = skin->get_font(name);
                } catch (const std::exception&) {
                    last_font_.reset();
                }
            }
        }
    }
    font = last_font_;
}

} // namespace orvel::kiln
