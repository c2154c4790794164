/*
 * Plays a configured set of sounds and music by reading properties, creating audio units on demand
 * and deciding on each update what starts next. start reads the play mode and the entry count
 * through updaters, which fill the list of entries, and each entry binds its own section in the
 * same way. update first moves the clock and the existing units on, then lets the sequence or the
 * random timetable start entries, until stop sets a flag that ends new starts. All planned starts
 * are absolute times on that one clock.
 */
#include "ash_hollow/sound/AmbientAudioPlayer.h"

#include "ash_hollow/sound/MusicAmbient.h"
#include "ash_hollow/sound/SoundAmbient.h"
#include "orvel/ExceptionHook.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/PropertyWndStyle.h"
#include "properties/ValueUpdaters.h"

#include <boost/bind/bind.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <vector>

namespace orvel::kiln_game::ash_hollow {

namespace {

using AmbientHolder = orvel::kiln::KilnPropertyHolder;
using AmbientUpdater = orvel::properties::PropertyHolder::Updater;

// An "audio_count" beyond this is a damaged file, not an ambience.
constexpr int max_ambient_entries = 1024;
constexpr uint32_t ambient_playing_color = 0x9600;

enum class AmbientAudioType
{
    sound,
    music,
    sound_loop
};

AmbientUpdater ambient_text_updater(const boost::function<void(const std::string&)>& setter)
{
    return AmbientUpdater(new orvel::properties::PropertyValueUpdater<const std::string&>(setter));
}

void register_ambient_picker(const std::string& group, const std::string& name, const char* values)
{
    // Without a registry of value pickers nothing is registered, and the property can still be
    // read as usual.
    if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(
            *registry, group, name, orvel::properties::make_strings_selecter(values, false, false, false));
}

// "min; max": each the leading number of its piece (0 when there is none);
// a text without ';' gives max = min.
void parse_ambient_interval(const std::string& text, float& min, float& max)
{
    // "2; 5" gives 2 and 5, and "3" gives 3 for both. With a separator the second number is read
    // on its own, so "3;" gives 3 and 0, not 3 and 3.
    min = 0;
    orvel::properties::convert_text(text, min, false);
    const size_t separator = text.find(';');
    max = min;
    if (separator != std::string::npos) {
        max = 0;
        orvel::properties::convert_text(text.substr(separator + 1), max, false);
    }
}

// "sounds/town/birds.ogg" (or with "\") gives "birds".
std::string ambient_caption_of(std::string path)
{
    // Folders are cut before the extension, so a dot in a folder name does no harm:
    // "town.day/birds" gives "birds". Only the last dot counts in the file name, so
    // "birds.low.ogg" gives "birds.low".
    for (const char separator : {'/', '\\'})
        if (const size_t at = path.rfind(separator); at != std::string::npos)
            path.erase(0, at + 1);
    if (const size_t dot = path.rfind('.'); dot != std::string::npos)
        path.erase(dot);
    return path;
}

void set_ambient_caption(const std::string& path, const std::string& label, uint32_t color)
{
    if (orvel::properties::PropertyWndStyleHolder* styles = orvel::properties::property_wnd_style_holder()) {
        orvel::properties::PropertyWndStyle style;
        style.set_label(label).set_color(color);
        styles->set_style(path, style);
    }
}

} // namespace

// One section <path>/audio.N. Its holder's updaters write into it, so the
// player keeps it at a fixed address.
struct AmbientAudioInfo
{
    AmbientAudioType type = AmbientAudioType::sound;
    std::string path;
    float time_min = 0;
    float time_max = 0;
    float pause = 0;
    float start_delay_min = 0;
    float start_delay_max = 0;
    // The clock time of the next start in random mode; a sequence uses the player's
    // sequence_next_start instead.
    float next_start = 0;
    boost::shared_ptr<AudioUnitBase> unit;
    std::string holder_path;
    boost::shared_ptr<AmbientHolder> holder;

    // Any other word, the empty default included, leaves the type as it was. "sound" is written
    // over it only when the section really has the property, so reading a section without a type
    // writes nothing.
    void set_type(const std::string& text)
    {
        if (text == "sound")
            type = AmbientAudioType::sound;
        else if (text == "sound_loop")
            type = AmbientAudioType::sound_loop;
        else if (text == "music")
            type = AmbientAudioType::music;
        else if (holder && holder->properties() && holder->properties()->property("type"))
            holder->write("type", "sound");
    }
    void set_time_interval(const std::string& text) { parse_ambient_interval(text, time_min, time_max); }
    void set_start_delay_interval(const std::string& text)
    {
        parse_ambient_interval(text, start_delay_min, start_delay_max);
    }

    // Needs holder and holder_path to be set already. The updaters keep this object's address and
    // those of its members, so the entry must neither move nor go away while its holder can still
    // call them.
    void bind_properties()
    {
        using orvel::properties::make_value_updater;
        holder->value("path", std::string(), make_value_updater<std::string>(&path));
        holder->float_value("pause", 0.0f, make_value_updater<float>(&pause));
        holder->value("start_delay_interval", "0; 0",
                      ambient_text_updater(boost::bind(&AmbientAudioInfo::set_start_delay_interval, this,
                                                       boost::placeholders::_1)));
        holder->value("time_interval", "0; 0",
                      ambient_text_updater(
                          boost::bind(&AmbientAudioInfo::set_time_interval, this, boost::placeholders::_1)));
        register_ambient_picker(holder_path, "type", "sound; music");
        holder->value(
            "type", std::string(),
            ambient_text_updater(boost::bind(&AmbientAudioInfo::set_type, this, boost::placeholders::_1)));
    }

    // Stops and gives back the unit; the caption goes blank.
    void release()
    {
        // The unit is stopped before its file is unloaded. Once the pointer is reset, a later play
        // would create and load a new unit.
        if (unit) {
            unit->stop();
            unit->unload();
        }
        set_ambient_caption(holder_path, std::string(), 0);
        unit.reset();
    }
};

struct AmbientAudioPlayer::Impl : public orvel::kiln::KilnPropertyHolder
{
    Impl(const std::string& path, const std::string& manager_id)
        : KilnPropertyHolder(path, manager_id), holder_path(path), manager_id(manager_id)
    {
    }
    ~Impl() override { clear(); }

    std::string holder_path;
    std::string manager_id;
    AmbientPlayMode mode = AmbientPlayMode::none;
    std::vector<std::unique_ptr<AmbientAudioInfo>> entries;
    // An index, not an iterator: "audio_count" edits change the list while
    // it plays.
    size_t current = 0;
    // Clock time at which the next entry of the sequence starts; 0 means that no start is planned
    // yet.
    float sequence_next_start = 0;
    float clock = 0;
    // Set by stop and not cleared again, so after it update only moves the existing units on.
    bool stopping = false;

    bool has_property(const std::string& name) const { return properties() && properties()->property(name); }

    // An unknown word leaves the mode unchanged and, if the property exists, writes "sequence"
    // over it.
    void set_type(const std::string& text)
    {
        if (text == "sequence")
            mode = AmbientPlayMode::sequence;
        else if (text == "random")
            mode = AmbientPlayMode::random;
        else if (has_property("type"))
            write("type", "sequence");
    }

    // The entries become sections 1 to count: those already there stay as
    // they are (their units keep playing), those beyond the count go.
    void set_audio_count(int count)
    {
        // A negative count becomes 0 and 5000 becomes 1024. Entries are added and removed only at
        // the back, so the entry at index i stays tied to section audio.(i + 1).
        const size_t wanted = size_t(std::clamp(count, 0, max_ambient_entries));
        while (entries.size() > wanted) {
            entries.back()->release();
            entries.pop_back();
        }
        while (entries.size() < wanted) {
            auto entry = std::make_unique<AmbientAudioInfo>();
            // The size is read before the new entry is added, so with two entries present the next
            // one gets "audio.3".
            entry->holder_path = holder_path + "/audio." + std::to_string(entries.size() + 1);
            entry->holder = boost::make_shared<AmbientHolder>(entry->holder_path, manager_id);
            entries.push_back(std::move(entry));
            // The entry has been moved into the list, so the local pointer is empty by now and the
            // binding goes through the list. The entry itself keeps its address, even when the
            // vector grows later.
            entries.back()->bind_properties();
        }
        // If the list has shrunk past the current entry, the sequence goes back to the first: with
        // current at 3 and the count cut to 2, current becomes 0. An empty list also gives 0, so
        // code that indexes with it checks for emptiness first.
        if (current >= entries.size())
            current = 0;
    }

    // Counts up to the first gap: with audio.1, audio.2 and audio.4 the answer is 2. Without a
    // property manager it is 0, and the loop limit keeps it at 1024 or below.
    int count_sections() const
    {
        orvel::properties::PropertyManager* properties = orvel::kiln::find_property_manager(manager_id);
        int n = 1;
        while (properties && n <= max_ambient_entries &&
               properties->find_properties(holder_path + "/audio." + std::to_string(n)))
            ++n;
        return n - 1;
    }

    // The type and path are read only here. A unit that already exists keeps its kind and file
    // when these properties are edited, until the entry is released.
    boost::shared_ptr<AudioUnitBase> create_audio(AmbientAudioInfo& entry)
    {
        boost::shared_ptr<AudioUnitBase> unit;
        switch (entry.type) {
        case AmbientAudioType::sound:
            unit = boost::make_shared<SoundAmbient>();
            break;
        case AmbientAudioType::music:
            unit = boost::make_shared<MusicAmbient>();
            break;
        case AmbientAudioType::sound_loop:
            unit = boost::make_shared<SoundAmbientLoop>();
            break;
        default:
            orvel::throw_runtime_error(
                orvel::SourceLocation{"AmbientAudioPlayer", __LINE__,
                                      "orvel::kiln_game::ash_hollow::AmbientAudioPlayer::"
                                      "Impl::create_audio"},
                "Attempt to create audio not known type");
        }
        unit->load("data/" + entry.path);
        return unit;
    }

    void play(AmbientAudioInfo& entry)
    {
        if (!entry.unit)
            entry.unit = create_audio(entry);
        // The captions are rewritten for all entries, which takes the playing mark off the one
        // before. Without a property window style holder the texts are not even built.
        if (orvel::properties::property_wnd_style_holder())
            for (const auto& other : entries) {
                const std::string caption = ambient_caption_of(other->path);
                if (other.get() == &entry)
                    set_ambient_caption(other->holder_path, caption + "(playing)", ambient_playing_color);
                else
                    set_ambient_caption(other->holder_path, caption, 0);
            }
        // The result is not looked at. In a sequence, a unit that started nothing counts as not
        // playing, so the next update goes on to its pause and then to the following entry.
        entry.unit->play();
    }

    void update_sequence()
    {
        if (entries.empty())
            return;
        AmbientAudioInfo& entry = *entries[current];
        if (entry.unit && entry.unit->is_playing())
            return;
        // The first update that finds the entry silent plans the next start, using the pause of
        // the entry that has ended. If that happens at clock 10 with a pause of 2, the next entry
        // starts on the first update at 12 or later; with a pause of 0 it starts in this same
        // call.
        if (sequence_next_start == 0)
            sequence_next_start = clock + entry.pause;
        if (sequence_next_start <= clock) {
            sequence_next_start = 0;
            // The index wraps round: after the last of three entries, (2 + 1) % 3 gives 0, and a
            // single entry repeats itself.
            current = (current + 1) % entries.size();
            play(*entries[current]);
        }
    }

    void update_random()
    {
        // By index: a unit's play cannot change the list, but stay safe.
        for (size_t i = 0; i < entries.size(); ++i) {
            AmbientAudioInfo& entry = *entries[i];
            if (entry.next_start <= clock) {
                play(entry);
                // The interval runs from this start, not from the end of the sound. With "5; 10"
                // and the clock at 30, the next start falls between 35 and 40.
                entry.next_start = clock + orvel::kiln::random_float(entry.time_min, entry.time_max);
            }
        }
    }

    // Units are stopped and unloaded explicitly before the entries go. Each holder is dropped
    // while its entry still exists, because its updaters point into that entry.
    void clear()
    {
        for (const auto& entry : entries) {
            entry->release();
            entry->holder.reset();
        }
        entries.clear();
    }
};

AmbientAudioPlayer::AmbientAudioPlayer(const std::string& path, const std::string& manager_id)
    : impl_(std::make_unique<Impl>(path, manager_id))
{
}

AmbientAudioPlayer::~AmbientAudioPlayer() = default;

// The order matters: reading "type" sets the mode and reading "audio_count" builds the entries,
// and the rest of the method depends on both. The updaters point to the Impl object, which
// therefore has to stay at its address.
void AmbientAudioPlayer::start()
{
    Impl& d = *impl_;
    register_ambient_picker(d.holder_path, "type", "sequence; random");
    d.value("type", "sequence",
            ambient_text_updater(boost::bind(&Impl::set_type, &d, boost::placeholders::_1)));
    // Sections are counted only when the property is missing, and the count then serves as its
    // default. A configuration with audio.1 to audio.3 and no "audio_count" gets three entries.
    const int sections = d.has_property("audio_count") ? 0 : d.count_sections();
    d.int_value("audio_count", sections,
                AmbientUpdater(new orvel::properties::PropertyValueUpdater<int>(
                    boost::bind(&Impl::set_audio_count, &d, boost::placeholders::_1))));
    if (d.entries.empty())
        return;
    // The first entry is played directly because update_sequence moves on to the next index before
    // it plays; left to update, the sequence would open with the second entry.
    if (d.mode == AmbientPlayMode::sequence) {
        d.current = 0;
        d.play(*d.entries.front());
        d.sequence_next_start = 0;
    } else if (d.mode == AmbientPlayMode::random) {
        // The delays are used as clock times without adding the clock, so they count from its
        // zero. This fits a start made before the first update.
        for (const auto& entry : d.entries)
            entry->next_start = orvel::kiln::random_float(entry->start_delay_min, entry->start_delay_max);
    }
}

void AmbientAudioPlayer::update(float seconds)
{
    Impl& d = *impl_;
    d.clock += seconds;
    // Comes before the stop check so that fades started by stop can run to their end. Units
    // created later in this call get their first seconds on the next update.
    for (const auto& entry : d.entries)
        if (entry->unit)
            entry->unit->update(seconds);
    if (d.stopping)
        return;
    if (d.mode == AmbientPlayMode::sequence)
        d.update_sequence();
    else if (d.mode == AmbientPlayMode::random)
        d.update_random();
}

// Entries that have never played have no unit and so nothing to fade. The owner has to keep
// calling update afterwards.
void AmbientAudioPlayer::stop()
{
    impl_->stopping = true;
    for (const auto& entry : impl_->entries)
        if (entry->unit)
            entry->unit->fade_out();
}

// Also false during the pauses of a sequence or between random starts, so it tells that the
// ambience has ended only after stop.
bool AmbientAudioPlayer::is_playing() const
{
    return std::any_of(impl_->entries.begin(), impl_->entries.end(),
                       [](const auto& entry) { return entry->unit && entry->unit->is_playing(); });
}

AmbientPlayMode AmbientAudioPlayer::mode() const
{
    return impl_->mode;
}

size_t AmbientAudioPlayer::entry_count() const
{
    return impl_->entries.size();
}

size_t AmbientAudioPlayer::current_entry() const
{
    return impl_->current;
}

} // namespace orvel::kiln_game::ash_hollow
