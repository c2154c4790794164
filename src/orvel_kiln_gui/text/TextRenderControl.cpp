/*
 * Runs a clock that decides which phrases are visible and when a section repeats. Loading fills
 * the phrase and loop lists, and make_phrase_spots builds one text spot per phrase at the same
 * index. After that, on_update advances the clock, typing, visibility, loops and animation in that
 * order, while on_draw only paints the result. A click reaches the loops through a flag that
 * handle sets and on_update reads.
 */
#include "orvel_kiln_gui/text/TextRenderControl.h"

#include "a3d/Animation.h"
#include "a3d/AnimationRender.h"
#include "kiln/base/PakFile.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/fonts/TextSpot.h"
#include "orvel_kiln_gui/skin/FontLoader.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/LanguageText.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PhraseSpotHolders.h"
#include "properties/PropertyManagerSelecter.h"
#include "win/dialogs.h"

namespace orvel::kiln {

// Both time values are in seconds; previous_time is the clock at the end of the last update or
// seek and serves to detect crossed loop starts. current_loop is an index into loops, or -1 before
// one is entered. default_font stays empty when the control is built with a parent.
struct TextRenderControl::Impl
{
    boost::shared_ptr<a3d::AnimationRender> animation;
    std::string animation_path;
    bool skip_requested = false;
    bool paused = false;
    std::vector<boost::shared_ptr<TextSpotProp>> phrase_spots;
    float time = 0;
    float previous_time = 0;
    int current_loop = -1;
    float last_delta = 0;
    int animation_hidden = 0;
    ComicsPhrases phrases;
    ComicsLoops loops;
    boost::shared_ptr<FontLoader> font_loader;
    boost::shared_ptr<Kiln::Font> default_font;
};

namespace {

// The system font, ANSI character set (0).
boost::shared_ptr<Kiln::Font> default_comics_font()
{
    return boost::shared_ptr<Kiln::Font>(new Kiln::SysFont(nullptr, "Courier New", 12, 0, false, false, false));
}

void show(TextSpotProp& spot)
{
    // Typing restarts each time a phrase appears, so one shown again after a loop or seek is
    // revealed from its first character. Without typing the restart does nothing.
    spot.spot()->set_visible(true);
    spot.restart_typing();
}

} // namespace

TextRenderControl::TextRenderControl(const boost::shared_ptr<FontLoader>& font_loader)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->font_loader = font_loader;
    m_impl->default_font = default_comics_font();
}

TextRenderControl::TextRenderControl(Control* parent, const boost::shared_ptr<FontLoader>& font_loader,
                                     const std::string& animation_path, AnimationLoader* animation_loader)
    : Control(parent, std::string(), kLangPropertyManagerId), m_impl(std::make_unique<Impl>())
{
    Impl& impl = *m_impl;
    impl.font_loader = font_loader;
    impl.animation_path = animation_path;
    if (!animation_path.empty() && Kiln::pak_file_exists(animation_path.c_str())) {
        boost::shared_ptr<a3d::Animation> animation;
        // A given loader is used alone: if it returns an empty pointer, the skin is not asked and
        // the control has no animation.
        if (animation_loader)
            animation = animation_loader->load(animation_path);
        else if (Skin* skin = Skin::instance())
            animation = skin->get_a3d_animation(animation_path);
        set_animation(animation);
    }
    const std::string phrases = phrases_file_name(animation_path);
    if (!load_phrases(phrases))
        make_phrase_spots();
}

TextRenderControl::~TextRenderControl() = default;

bool TextRenderControl::load_phrases(const std::string& path)
{
    bool loaded = false;
    try {
        loaded = load_comics_phrases(path, m_impl->phrases, m_impl->loops);
    } catch (...) {
        // The spots are rebuilt on failure too, so that they match the phrase list before the
        // error goes on to the caller.
        make_phrase_spots();
        throw;
    }
    make_phrase_spots();
    return loaded;
}

void TextRenderControl::save_phrases(const std::string& path)
{
    // An exception here leaves the function, so neither the language texts are saved nor the
    // message shown. The message box blocks until it is closed.
    save_comics_phrases(path, m_impl->phrases, m_impl->loops);
    if (boost::shared_ptr<LanguageText> texts = Skin::language_text())
        texts->save();
    MessageBoxA(nullptr, "Saved", "Save", MB_OK);
}

void TextRenderControl::make_phrase_spots()
{
    Impl& impl = *m_impl;
    impl.phrase_spots.clear();
    const PhraseSpotHolders placed_by_phrase_file;
    for (const auto& phrase : impl.phrases) {
        // Built with an empty key, so the constructor loads no text; set_key below does that. A
        // phrase named "intro" takes its text from the key "intro/@text".
        boost::shared_ptr<TextSpotProp> prop(
            new TextSpotProp(this, std::string(), std::string(), kLangPropertyManagerId, kLangPropertyManagerId));
        impl.phrase_spots.push_back(prop);
        TextSpot& spot = *prop->spot();
        boost::shared_ptr<Kiln::Font> font;
        // A phrase that names no font gets the default one, which may be empty; on_draw then
        // leaves its spot out.
        if (!phrase->font_name.empty() && impl.font_loader)
            impl.font_loader->load_font(font, phrase->font_name);
        else
            font = impl.default_font;
        spot.set_font(font);
        prop->set_key(phrase->name + "/@text");
        spot.set_position(phrase->position);
        spot.set_dimensions(phrase->dimensions);
        spot.set_line_align(phrase->line_align);
        spot.set_rect_align_hor(phrase->rect_align_hor);
        spot.set_rect_align_ver(phrase->rect_align_ver);
        Kiln::Color color(0, 0, 0, 255);
        if (!from_property_text(phrase->color, color))
            color = Kiln::Color(0, 0, 0, 255);
        spot.set_color(color);
        prop->set_typing(phrase->chars_per_step, phrase->seconds_per_step);
        prop->restart_typing();
        // Spots start hidden; on_update or seek shows them once the clock is inside their time.
        spot.hide();
    }
}

AcceptResult TextRenderControl::accepts(const events::Event& event)
{
    const bool wanted = dynamic_cast<const events::KeyboardEvent*>(&event) != nullptr ||
                        dynamic_cast<const events::CursorEvent*>(&event) != nullptr;
    return AcceptResult().set(wanted);
}

HandleResult TextRenderControl::handle(const events::Event& event)
{
    const auto* press = dynamic_cast<const SelectPressEvent*>(&event);
    if (press && event.handled() == 0) {
        const orvel::math::Point2<int> at = press->position();
        const orvel::math::Point2<int> origin = absolute_position();
        const orvel::math::Dimensions2<int> size = dimensions();
        // The right and bottom edges are outside: with origin 10 and width 100, x from 10 to 109
        // counts. The flag stays set until on_update enters another loop or restart clears it.
        if (at.x >= origin.x && at.y >= origin.y && at.x < origin.x + size.width && at.y < origin.y + size.height)
            m_impl->skip_requested = true;
    }
    return HandleResult(false);
}

void TextRenderControl::on_update(float seconds)
{
    Impl& impl = *m_impl;
    // Without an animation the clock stands still, so no phrase appears through this method.
    if (!impl.animation)
        return;
    if (!impl.paused)
        impl.time += seconds;
    // Runs before phrases are shown, so a phrase that appears in this update starts typing with
    // the next one.
    for (const auto& prop : impl.phrase_spots)
        if (prop->spot()->is_visible() && !impl.paused)
            prop->update_typing(seconds);
    if (visible()) {
        // Both sizes are checked because phrases() lets callers change the list without rebuilding
        // the spots.
        for (std::size_t i = 0; i < impl.phrases.size() && i < impl.phrase_spots.size(); ++i) {
            const ComicsPhrase& phrase = *impl.phrases[i];
            TextSpotProp& prop = *impl.phrase_spots[i];
            // The start belongs to the phrase and the end does not. A start later than the end
            // means no end: start 5 with end 0 is active from 5 onwards.
            const bool active = impl.time >= phrase.start_time &&
                                (phrase.start_time > phrase.end_time || impl.time < phrase.end_time);
            if (active) {
                if (!prop.spot()->is_visible())
                    show(prop);
            } else if (impl.time >= phrase.end_time && prop.spot()->is_visible()) {
                prop.spot()->hide();
            }
        }
        for (std::size_t i = 0; i < impl.loops.size(); ++i) {
            const ComicsLoop& loop = *impl.loops[i];
            // A loop is entered when the clock crosses its start: from 1.9 to 2.1 enters one
            // starting at 2.0. If several are crossed at once, the last in the list wins. Entering
            // clears the skip flag, so an earlier click does not skip this loop.
            if (!impl.paused && loop.start > impl.previous_time && loop.start <= impl.time) {
                impl.current_loop = int(i);
                impl.skip_requested = false;
            }
        }
        if (impl.current_loop >= 0 && std::size_t(impl.current_loop) < impl.loops.size()) {
            const ComicsLoop& loop = *impl.loops[std::size_t(impl.current_loop)];
            // For a loop from 2 to 5, a clock of 5.1 goes back to 2. previous_time then becomes 2
            // as well, so the loop is not entered again and a click during a repeat stays in force
            // until the end is reached.
            if (impl.time >= loop.end && !impl.skip_requested)
                impl.time = loop.start;
        }
    }
    impl.last_delta = impl.time - impl.previous_time;
    impl.previous_time = impl.time;
    if (impl.animation && !impl.paused)
        impl.animation->update(seconds);
}

void TextRenderControl::on_draw(Kiln::Graphics* graphics)
{
    Impl& impl = *m_impl;
    if (!graphics)
        return;
    if (impl.animation && !impl.animation_hidden)
        impl.animation->render(*graphics);
    // Drawn after the animation so that the texts lie on top of it.
    for (const auto& prop : impl.phrase_spots)
        if (prop->spot()->font())
            prop->spot()->draw(*graphics);
}

void TextRenderControl::set_animation(const boost::shared_ptr<a3d::Animation>& animation)
{
    // An empty pointer keeps the current animation. The control's clock is not changed here.
    if (!animation)
        return;
    m_impl->animation.reset(new a3d::AnimationRender());
    m_impl->animation->set_animation(animation);
}

void TextRenderControl::seek(float seconds)
{
    Impl& impl = *m_impl;
    impl.time = seconds;
    // Set together with time so that the next update does not take the jump for normal running:
    // seeking from 1 to 10 enters no loop that starts at 5.
    impl.previous_time = seconds;
    for (std::size_t i = 0; i < impl.phrases.size() && i < impl.phrase_spots.size(); ++i) {
        const ComicsPhrase& phrase = *impl.phrases[i];
        TextSpotProp& prop = *impl.phrase_spots[i];
        if (phrase.end_time <= seconds) {
            if (prop.spot()->is_visible())
                prop.spot()->hide();
        } else if (phrase.start_time < seconds && seconds < phrase.end_time && !prop.spot()->is_visible()) {
            show(prop);
        }
    }
    if (impl.animation)
        impl.animation->set_time(seconds);
}

void TextRenderControl::restart()
{
    Impl& impl = *m_impl;
    impl.skip_requested = false;
    impl.current_loop = -1;
    // Hides each spot first, because seek(0) only hides phrases whose end is 0 or earlier. A
    // paused control stays paused.
    for (const auto& prop : impl.phrase_spots)
        prop->spot()->hide();
    if (impl.animation)
        impl.animation->set_time(0);
    seek(0);
}

void TextRenderControl::pause()
{
    // Stops the clock, the typing and the animation; on_update still matches phrase visibility to
    // the halted clock.
    m_impl->paused = true;
}

void TextRenderControl::resume()
{
    m_impl->paused = false;
}

void TextRenderControl::set_animation_hidden(bool hidden)
{
    // Affects drawing only; the clock, phrases and animation keep running.
    m_impl->animation_hidden = hidden ? 1 : 0;
}

float TextRenderControl::time() const
{
    return m_impl->time;
}

int TextRenderControl::current_loop() const
{
    return m_impl->current_loop;
}

bool TextRenderControl::skip_requested() const
{
    return m_impl->skip_requested;
}

ComicsPhrases& TextRenderControl::phrases()
{
    // Changed times count from the next update, since on_update reads them here. Font, colour,
    // key, placement and typing are copied into the spots and need make_phrase_spots.
    return m_impl->phrases;
}

ComicsLoops& TextRenderControl::loops()
{
    return m_impl->loops;
}

const std::vector<boost::shared_ptr<TextSpotProp>>& TextRenderControl::phrase_spots() const
{
    return m_impl->phrase_spots;
}

const boost::shared_ptr<a3d::AnimationRender>& TextRenderControl::animation() const
{
    return m_impl->animation;
}

const std::string& TextRenderControl::animation_path() const
{
    return m_impl->animation_path;
}

} // namespace orvel::kiln
