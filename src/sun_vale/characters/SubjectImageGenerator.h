#pragma once
// The look and display name of the characters who appear beside the hero
// (duel opponents, rivals of the high-score table, dialogue partners, task
// winners), known by a key. The first request for a key makes the character
// once, at random (a set, part sets, colour presets and a name from the
// set's pool; a part set is handed out again only after every set of that
// part was) or, designed, from properties; every later request gives the
// same character. Characters, the part sets handed out and the remaining
// name pools are saved with the scene.
//
// A character's picture is a SubjectImage of the kind "hero" whose subject is
// the character set ("boy_set" or "girl_set"). Random draws come from the
// platform's demo-recorded generator, so demos replay. Main thread only; the
// images are usable between activate and deactivate.
//
// Saved block: int32 version 1; the used part sets (set → part → indexes);
// the characters (key, then int32 version 1, set, the image's block, the
// wide display name); the name pools (set → wide names). A version-0 block
// ends after the characters and a version-0 character before its name.
#include "sun_vale/characters/SubjectImage.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace orvel::kiln {
class KilnPropertyHolder;
}

namespace orvel::kiln_game {
class GameResources;
}

namespace orvel::kiln_game::sun_vale {

class SubjectImageGenerator
{
public:
    struct Character
    {
        std::string set;
        SubjectImage image;
        std::wstring display_name;
    };

    static constexpr const char* boy_set = "boy_set";
    static constexpr const char* girl_set = "girl_set";

    SubjectImageGenerator();
    ~SubjectImageGenerator();
    SubjectImageGenerator(const SubjectImageGenerator&) = delete;
    SubjectImageGenerator& operator=(const SubjectImageGenerator&) = delete;

    // Gives every known character its image and loads the name tables that
    // are missing.
    void activate(const boost::weak_ptr<GameResources>& resources);
    // Unbinds every image; characters, selections and names stay.
    void deactivate();

    // The key's character, made at random on first use.
    SubjectImage& load_part_lists(const std::string& key);
    // The display name of the key's character, made at random on first use.
    std::wstring part_lists(const std::string& key);
    // The key's character, designed from the properties under
    // "root/scenes/main/characters/" + key of the manager on first use. A
    // character set other than the two gives no character: the result is
    // then an unbound image without parts.
    SubjectImage& constuct_subject_image(const std::string& key, const std::string& manager_id);

    void write(orvel::io::OStream& stream) const;
    // Replaces the saved state; the property bindings of designed
    // characters are dropped with the characters they served.
    void read(orvel::io::IStream& stream);

    // Records a part set as taken in a character set, so that generated
    // characters do not get it (the hero's head).
    void mark_used(const std::string& set, const std::string& part, int index)
    {
        used_part_sets_[set][part].insert(index);
    }

    // Keeps a name for the hero alone, so that no rival or passer-by is
    // called as the player's hero: it leaves the name tables, and a made
    // character that bears it gets another name of its set.
    void keep_name_for_hero(const std::wstring& name);

    // Fixed sets of certain keys (the opponents catalogue writes them).
    std::map<std::string, std::string> character_sets;

    const std::map<std::string, Character>& characters() const { return characters_; }
    const std::map<std::string, std::map<std::string, std::set<int>>>& used_part_sets() const
    {
        return used_part_sets_;
    }
    const std::map<std::string, std::vector<std::wstring>>& name_pools() const { return name_pools_; }

private:
    void load_character_names_();
    void load_name_pools_();
    void create_character_image_(Character& character);
    std::string choose_character_set_(const std::string& key) const;
    void randomize_part_(const std::string& part, SubjectImage& image);
    int rand_part_set_index(const SubjectImage& image, const std::string& part) const;
    std::wstring random_name_(const std::string& set);
    void bind_part_property_(const std::string& key, const std::string& part,
                             orvel::kiln::KilnPropertyHolder& holder);
    void on_part_property_(const std::string& key, const std::string& part, const std::string& text);
    void on_name_property_(const std::string& key, const std::string& text);
    void on_set_property_(const std::string& key, const std::string& text);

    boost::weak_ptr<GameResources> game_resources_;
    std::map<std::string, std::map<std::string, std::set<int>>> used_part_sets_;
    std::map<std::string, Character> characters_;
    std::map<std::string, std::vector<std::wstring>> name_pools_;
    std::vector<boost::shared_ptr<orvel::kiln::KilnPropertyHolder>> property_holders_;
    std::map<std::string, std::map<std::string, std::wstring>> character_names_;
    // The name keep_name_for_hero took out of the tables; tables loaded
    // later leave it out too.
    std::wstring hero_name_;
    // What an unknown character set gives: no character.
    SubjectImage no_character_;
};

} // namespace orvel::kiln_game::sun_vale
