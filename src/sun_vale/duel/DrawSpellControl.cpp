/*
 * Lets the player draw a figure with the pointer and turns it into a spell. A press inside the
 * mask starts a stroke, moves extend both the point list and the painted canvas, and the release
 * compares the points with the spell book's entries. A match is left in applied and applied_spell
 * until reset() clears them, and its hint blocks further input until it has faded. Points are kept
 * in mask coordinates, so drawing adds mask_offset back.
 */
#include "sun_vale/duel/DrawSpellControl.h"

#include "a3d/AnimationRender.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/SetCursorAction.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "sun_vale/duel/CanvasMasking.h"
#include "sun_vale/duel/DrawSpellViews.h"
#include "sun_vale/duel/SpellRecognition.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"

#include <cmath>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId draw_spell_set_cursor_id("set_cursor");

// An opaque black square of 8 x 8 pixels, hence the 64 words filled; it serves as the brush when
// the stroke is turned into a figure for matching.
boost::shared_ptr<Kiln::MemoryImage> draw_spell_pen()
{
    boost::shared_ptr<Kiln::MemoryImage> pen(new Kiln::MemoryImage());
    pen->Create(8, 8);
    std::uint32_t* bits = pen->GetBits();
    std::fill(bits, bits + 64, 0xff000000u);
    pen->MarkBitsChanged();
    return pen;
}

// Gives null for a null image or one of another class, so the mask and the dot can each be missing
// and their users check for that.
boost::shared_ptr<Kiln::MemoryImage> as_memory_image(const boost::shared_ptr<Kiln::Image>& image)
{
    return boost::dynamic_pointer_cast<Kiln::MemoryImage>(image);
}

} // namespace

DrawSpellControl::DrawSpellControl(Scene* scene) : brush(draw_spell_pen()), scene_(scene)
{
    const boost::shared_ptr<SceneResourcesObject> resources = scene ? scene_resources(*scene) : nullptr;
    // Without resources the control keeps its brush but has no mask, so no point counts as inside
    // and no stroke can start.
    if (!resources)
        return;
    if (const auto animation = resources->animation("gui/windows/duel/draw_spell_back")) {
        back_.reset(new orvel::kiln::a3d::AnimationRender());
        back_->set_animation(animation);
        // The control takes its size from the background animation, rounded to whole pixels.
        const orvel::kiln::a3d::FloatRect box = back_->out_box();
        set_dimensions({static_cast<int>(std::round(box.right - box.left)),
                        static_cast<int>(std::round(box.bottom - box.top))});
    }
    mask = as_memory_image(resources->image("gui/windows/duel/draw_spell_mask"));
    dot = as_memory_image(resources->image(spell_dot_image()));
}

DrawSpellControl::~DrawSpellControl() = default;

void DrawSpellControl::play(const std::string& sound)
{
    if (scene_)
        play_sound(sound, *scene_, false);
}

void DrawSpellControl::set_cursor(const std::string& cursor)
{
    if (logic::ActionDispatcher* dispatcher = scene_ ? find_scene_dispatcher(*scene_) : nullptr)
        dispatcher->dispatch(SetCursorEvent(draw_spell_set_cursor_id, cursor));
}

boost::shared_ptr<orvel::kiln::a3d::AnimationRender> DrawSpellControl::make_star(const orvel::math::Point2<int>& at)
{
    const boost::shared_ptr<SceneResourcesObject> resources = scene_ ? scene_resources(*scene_) : nullptr;
    const auto animation = resources ? resources->animation("gui/common/magic_wand_star") : nullptr;
    if (!animation)
        return {};
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> star(new orvel::kiln::a3d::AnimationRender());
    star->set_animation(animation);
    star->set_position(static_cast<float>(at.x), static_cast<float>(at.y));
    return star;
}

void DrawSpellControl::spawn_star(const orvel::math::Point2<int>& point)
{
    // The point is in mask coordinates while stars are drawn in the control's, so the offset is
    // added.
    if (auto star = make_star({point.x + mask_offset.x, point.y + mask_offset.y}))
        stars.push_back(star);
}

bool DrawSpellControl::is_hint_idle() const
{
    // A hint that is merely shown does not stop the drawing; one in its cast state does, until
    // on_update() drops it.
    return !hint || !hint->in_cast_state();
}

bool DrawSpellControl::is_in_drawing_area(const orvel::math::Point2<int>& point) const
{
    if (!mask || point.x < 0 || point.y < 0 || point.x >= mask->GetWidth() || point.y >= mask->GetHeight())
        return false;
    // The top byte is the alpha, so any mask pixel that is not fully transparent belongs to the
    // area.
    return (mask->GetBits()[std::size_t(point.y) * std::size_t(mask->GetWidth()) + std::size_t(point.x)] >> 24) != 0;
}

// Tells whether a dot centred on the point can be painted without spilling over the mask's
// transparent part. With no dot there is nothing to spill, so the answer is true even without a
// mask.
bool DrawSpellControl::dot_inside(const orvel::math::Point2<int>& p) const
{
    if (!dot)
        return true;
    if (!mask)
        return false;
    const int left = p.x - dot->GetWidth() / 2;
    const int top = p.y - dot->GetHeight() / 2;
    // A dot lying wholly beyond the mask would have all its pixels skipped below and pass as
    // inside, so it is refused first.
    if (left >= mask->GetWidth() || top >= mask->GetHeight() || left + dot->GetWidth() <= 0 ||
        top + dot->GetHeight() <= 0)
        return false;
    const std::uint32_t* dot_bits = dot->GetBits();
    const std::uint32_t* mask_bits = mask->GetBits();
    for (int y = 0; y < dot->GetHeight(); ++y)
        for (int x = 0; x < dot->GetWidth(); ++x) {
            const int mx = left + x, my = top + y;
            // The canvas is as large as the mask, so dot pixels beyond its edge are clipped anyway
            // and need no cutting.
            if (mx < 0 || my < 0 || mx >= mask->GetWidth() || my >= mask->GetHeight())
                continue;
            if ((dot_bits[y * dot->GetWidth() + x] >> 24) != 0 &&
                (mask_bits[std::size_t(my) * std::size_t(mask->GetWidth()) + std::size_t(mx)] >> 24) == 0)
                return false;
        }
    return true;
}

void DrawSpellControl::cut_canvas()
{
    // Without a mask nothing is drawable, so the whole canvas is wiped.
    if (canvas && mask)
        multiply_canvas_alpha(*canvas, *mask);
    else if (canvas)
        canvas->ClearBits();
}

orvel::math::Point2<int> DrawSpellControl::area_point(const orvel::math::Point2<int>& screen) const
{
    // Screen coordinates lose the control's origin and then the mask offset: screen x 150 with
    // origin 100 and offset 20 becomes 30.
    const orvel::math::Point2<int> origin = absolute_position();
    return {screen.x - origin.x - mask_offset.x, screen.y - origin.y - mask_offset.y};
}

orvel::kiln::AcceptResult DrawSpellControl::accepts(const orvel::kiln::events::Event& /*event*/)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult DrawSpellControl::handle(const orvel::kiln::events::Event& event)
{
    // Events already handled elsewhere, or arriving during a cast, are refused before they can
    // touch the stroke.
    if (event.handled() != 0 || !is_hint_idle())
        return orvel::kiln::HandleResult(false);
    const auto* cursor = dynamic_cast<const orvel::kiln::BasicEvent*>(&event);
    if (!cursor)
        return orvel::kiln::HandleResult(false);
    const orvel::math::Point2<int> p = area_point(cursor->position());
    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        // A non-empty point list is what marks a stroke in progress; without one a move affects
        // just the cursor.
        if (!points.empty()) {
            const orvel::math::Point2<int> last = points.back();
            if (canvas) {
                Kiln::Graphics graphics(canvas.get());
                draw_stroke_segment(p, dot, graphics, last);
                const bool inside = dot_inside(p);
                // The cut is also needed on the step back inside, since the segment from the last
                // outside point may have painted over the border. Steps that start and end inside
                // skip this pass over the whole canvas.
                if (outside || !inside) {
                    outside = !inside;
                    cut_canvas();
                }
            }
            const float dx = static_cast<float>(p.x - last.x);
            const float dy = static_cast<float>(p.y - last.y);
            stroke_length += std::sqrt(dx * dx + dy * dy);
            const orvel::math::Dimensions2<int> size = dimensions();
            // The length keeps growing outside the area, so a star may appear as soon as the
            // stroke returns; the count then restarts from 0.
            if (is_in_drawing_area(p) && stroke_length >= star_spacing && p.x >= 0 && p.y >= 0 &&
                p.x < size.width && p.y < size.height) {
                spawn_star(p);
                stroke_length = 0.0f;
            }
            // Points outside the area are recorded too, so the figure to be matched holds the full
            // path even where the canvas was cut.
            points.push_back(p);
        }
        if (enabled && is_shown() && is_in_drawing_area(p)) {
            set_cursor("magic_wand");
            return orvel::kiln::HandleResult(true);
        }
        set_cursor("normal");
        return orvel::kiln::HandleResult(false);
    }
    if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        // Any earlier stroke is dropped first, even when this press starts no new one.
        points.clear();
        if (enabled && is_shown() && is_in_drawing_area(p)) {
            stroke_length = 0.0f;
            spawn_star(p);
            points.push_back(p);
            canvas.reset(new Kiln::MemoryImage());
            const orvel::math::Dimensions2<int> size = dimensions();
            // Matching the mask's size lets canvas and mask pixels be compared at equal
            // coordinates.
            canvas->Create(mask ? mask->GetWidth() : size.width, mask ? mask->GetHeight() : size.height);
            canvas->ClearBits();
            if (dot) {
                Kiln::Graphics graphics(canvas.get());
                graphics.DrawImage(dot.get(), p.x - dot->GetWidth() / 2, p.y - dot->GetHeight() / 2);
                // Sets the flag for the new stroke, so the first move knows whether its segment
                // starts outside.
                outside = !dot_inside(p);
                if (outside)
                    cut_canvas();
            }
            return orvel::kiln::HandleResult(true);
        }
        // A press that starts nothing goes on to the controls below.
        return orvel::kiln::HandleResult(false);
    }
    if (dynamic_cast<const orvel::kiln::SelectReleaseEvent*>(&event)) {
        const bool drawing = !points.empty();
        // The points must still be there for the matching, so they are cleared afterwards.
        if (drawing)
            apply();
        points.clear();
        canvas.reset();
        return orvel::kiln::HandleResult(drawing);
    }
    return orvel::kiln::HandleResult(false);
}

void DrawSpellControl::apply()
{
    orvel::ProfileScope profile("DrawSpellControl::apply()");
    const boost::shared_ptr<Kiln::MemoryImage> figure = make_figure_mask(points, brush);
    // Without a figure the stroke ends silently, with neither sound nor result.
    if (!figure)
        return;
    const std::vector<SpellCandidate> entries =
        spells_book_ ? spells_book_->spell_entries() : std::vector<SpellCandidate>();
    // The result is an index into this same list, and a negative one means that no entry met the
    // two limits; applied and applied_spell then stay as they were.
    const int best = best_matching_spell(entries, *figure, min_equal_prc, max_not_equal_prc);
    if (best < 0) {
        play("duel_spell_failed");
        return;
    }
    applied_spell = entries[std::size_t(best)].name;
    // A hint already showing this spell is kept; otherwise a new one is made without delay.
    if (!hint || hint_spell != applied_spell)
        show_hint(applied_spell, 0.0f);
    // show_hint() can end without a hint, and the spell still counts as applied.
    if (hint)
        hint->set_cast_state();
    applied = true;
    play("duel_spell_applied");
}

void DrawSpellControl::show_hint(const std::string& spell, float delay)
{
    // The old hint and its name go together, so a failure below cannot leave a name without a
    // hint.
    hint.reset();
    hint_spell.clear();
    const boost::shared_ptr<SceneResourcesObject> resources = scene_ ? scene_resources(*scene_) : nullptr;
    boost::shared_ptr<Kiln::Image> image = resources ? resources->image(spell_image_path("duel", spell)) : nullptr;
    // A missing picture is replaced by an opaque red square of 200 x 200 pixels, so the hint still
    // has an image and a size.
    if (!image) {
        boost::shared_ptr<Kiln::MemoryImage> red(new Kiln::MemoryImage());
        red->Create(200, 200);
        std::uint32_t* bits = red->GetBits();
        std::fill(bits, bits + 200 * 200, 0xffff0000u);
        red->MarkBitsChanged();
        image = red;
    }
    const DuelSpellHintMaker& maker = duel_spell_hint_maker();
    if (!maker)
        return;
    const orvel::math::Dimensions2<int> size = dimensions();
    // Centres the image: a control 500 wide and an image 200 wide give x = 150. A larger image
    // gets a negative offset.
    hint = maker(image, delay, {(size.width - image->GetWidth()) / 2, (size.height - image->GetHeight()) / 2});
    if (hint)
        hint_spell = spell;
}

void DrawSpellControl::reset()
{
    // Clears the result for the next cast but leaves the stroke, the stars and the hint alone.
    applied = false;
    applied_spell.clear();
    hint_requested = false;
}

void DrawSpellControl::on_update(float seconds)
{
    if (back_)
        back_->update(seconds);
    // The background gains or loses 1.0 of opacity per second and stays within 0 to 1, so a full
    // fade lasts one second.
    alpha = visible ? std::min(alpha + seconds, 1.0f) : std::max(alpha - seconds, 0.0f);
    if (hint) {
        if (hint->faded_out()) {
            hint.reset();
            hint_spell.clear();
        } else {
            hint->update(seconds);
        }
    }
    // Stars play at half speed and are removed once their animation has run through; erase()
    // returns the next iterator, so the loop advances only when nothing was removed.
    for (auto it = stars.begin(); it != stars.end();) {
        (*it)->update(seconds * 0.5f);
        if ((*it)->time() >= (*it)->play_time())
            it = stars.erase(it);
        else
            ++it;
    }
}

void DrawSpellControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("DrawSpellControl::on_draw");
    if (!graphics)
        return;
    if (back_ && alpha > 0.0f) {
        // Adding 0.5 before the floor rounds to nearest: an alpha of 0.5 gives 128.
        back_->set_color(255, 255, 255, static_cast<int>(std::floor(alpha * 255.0f + 0.5f)));
        back_->render(*graphics);
    }
    if (hint)
        hint->draw(graphics);
    // The order sets the layers: the stroke covers the hint, and the stars lie on top of both.
    if (canvas)
        graphics->DrawImage(canvas.get(), mask_offset.x, mask_offset.y);
    for (const auto& star : stars)
        star->render(*graphics);
}

} // namespace orvel::kiln_game::sun_vale
