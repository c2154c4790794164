/*
 * Stores a short summary of a running game and reads it back with ready-made pictures. Writing
 * asks the current scene for its summary and puts out a version, a validity flag and, only when
 * valid, the body; reading follows the same order and skips what older versions lack. Subject
 * images pass through installed hooks in both directions, so what can be written, read or drawn
 * depends on which hooks are present.
 */
#include "game/logic/LastGameInfo.h"

#include "game/logic/Game.h"
#include "game/logic/GameScene.h"
#include "game/logic/SubjectImageData.h"
#include "orvel/IStream.h"
#include "orvel/Object.h"
#include "orvel/OStream.h"

#include <stdexcept>

namespace orvel::kiln_game::sun_vale {

namespace {

// The subject image's data, or the data of an empty image; false when
// neither can be written.
bool can_write_image(const boost::shared_ptr<SubjectImageData>& image)
{
    return image || subject_image_hooks().write_empty;
}

// Call only after can_write_image said yes for this image: without an image the empty-image hook
// is called untested.
void write_image(orvel::io::OStream& stream, const boost::shared_ptr<SubjectImageData>& image)
{
    if (image)
        image->write(stream);
    else
        subject_image_hooks().write_empty(stream);
}

boost::shared_ptr<SubjectImageData> read_image(orvel::io::IStream& stream)
{
    // An image carries no length here that would let the reader step over it, so without the hook
    // the fields behind it cannot be reached.
    if (!subject_image_hooks().read)
        throw std::runtime_error("subject images cannot be read in this program");
    return subject_image_hooks().read(stream);
}

// The picture of the image in its character set (the subject of the kind
// "hero" that the set names), whole or one part.
boost::shared_ptr<Kiln::Image> compose(const boost::shared_ptr<SubjectImageData>& image, const std::string& set,
                                       const std::string& part, const boost::shared_ptr<GameResources>& resources)
{
    // A missing image or hook costs only the picture; the summary's other fields are still read.
    if (!image || !subject_image_hooks().compose)
        return {};
    return subject_image_hooks().compose(*image, set, part, resources);
}

} // namespace

// A game of another kind, or one whose scene gives no summary, still yields a readable block: the
// version and a false flag.
void LastGameInfo::write(orvel::io::OStream& stream, const logic::BaseGame& game)
{
    stream.write_raw32(version);
    const auto* first_layer = dynamic_cast<const Game*>(&game);
    const auto* scene = first_layer ? dynamic_cast<const GameScene*>(first_layer->current_scene().get()) : nullptr;
    std::optional<SceneSummary> summary;
    if (scene)
        summary = scene->summary();
    // Each image is checked before the flag is written, because the flag cannot be taken back once
    // the body has begun. The loop tests valid first, which also keeps it from touching an absent
    // summary.
    bool valid = summary && can_write_image(summary->hero_image);
    for (std::size_t i = 0; valid && i < summary->characters.size(); ++i)
        valid = can_write_image(summary->characters[i].image);
    stream.write_bool(valid);
    if (!valid)
        return;
    stream.write_wstring(summary->hero_name);
    stream.write_string(summary->faculty);
    stream.write_raw32(summary->days);
    // The game pointer is not null here: a valid summary needs a scene, and the scene was reached
    // through it.
    stream.write_raw32(first_layer->points());
    stream.write_raw32(first_layer->game_mode());
    stream.write_string(summary->image_set);
    write_image(stream, summary->hero_image);
    stream.write_raw32(static_cast<std::int32_t>(summary->characters.size()));
    for (const SummaryCharacter& character : summary->characters) {
        stream.write_wstring(character.name);
        stream.write_raw32(character.value);
        stream.write_string(character.image_set);
        write_image(stream, character.image);
    }
    stream.write_string(summary->job_name);
    stream.write_raw32(summary->wage);
}

// Meant for a fresh object: characters are appended without clearing, and fields an old or invalid
// summary lacks keep the values they had.
void LastGameInfo::read(orvel::io::IStream& stream, const boost::shared_ptr<GameResources>& resources)
{
    // A newer summary has a layout this one cannot know: refused, not read
    // with the older layout.
    const std::int32_t stored_version = orvel::io::read_version(stream, "LastGameInfo", version);
    stream.read_bool(valid);
    if (!valid || !stream.good())
        return;
    stream.read_wstring(hero_name);
    stream.read_string(faculty);
    stream.read_raw32(days);
    stream.read_raw32(points);
    // A version 0 summary has no mode, and its next item is the image set's name.
    if (stored_version >= 1)
        stream.read_raw32(game_mode);
    stream.read_string(image_set);
    // Read even when the set name is empty, since the image's bytes stand in the stream either
    // way; only composing needs the set.
    const boost::shared_ptr<SubjectImageData> hero = read_image(stream);
    if (!image_set.empty()) {
        hero_image = compose(hero, image_set, "", resources);
        hero_head_image = compose(hero, image_set, "head", resources);
    }
    const std::int32_t count = stream.read_count(false);
    // The stream is tested before each character, so a summary cut short ends the loop instead of
    // running to the stored count.
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        Character character;
        std::string set_name;
        stream.read_wstring(character.name);
        stream.read_raw32(character.value);
        stream.read_string(set_name);
        const boost::shared_ptr<SubjectImageData> image = read_image(stream);
        // Opponents get only a head, the one picture the high-score rows take from them, while the
        // hero is composed whole as well.
        if (!set_name.empty())
            character.image = compose(image, set_name, "head", resources);
        characters.push_back(character);
    }
    // Job and wage came with version 2: an older summary ends here.
    if (stored_version >= 2) {
        stream.read_string(job_name);
        stream.read_raw32(wage);
    }
}

} // namespace orvel::kiln_game::sun_vale
