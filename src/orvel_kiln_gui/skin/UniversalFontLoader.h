#pragma once
#include "orvel_kiln_gui/skin/FontLoader.h"

namespace orvel::kiln {

// The default loader: the skin's font resource of that name, else the
// skin's font for that path (through its cache). The last name and font are
// kept, so the same name asked again costs no lookup.
class UniversalFontLoader : public FontLoader
{
public:
    void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) override;
    int lookups() const { return lookups_; }

private:
    std::string last_name_;
    boost::shared_ptr<Kiln::Font> last_font_;
    int lookups_ = 0;
};

} // namespace orvel::kiln
