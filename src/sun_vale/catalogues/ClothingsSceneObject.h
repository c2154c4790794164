#pragma once
// The clothing catalogue of a scene and the hero's wardrobe. The groups (the
// assortments of the clothing shops) are read from
// "root/scenes/<scene>/clothings" lazily, at the first look-up after
// activation: a group's node is "<group>/<image name>", the image name being
// the third name of the hero's character image, so the hero and its image
// must exist by then. Putting a piece on takes off what the hero wears in the
// same sub group of the group (in worn order) and applies the piece's
// parameter changes to the hero; taking it off takes back what putting it
// on actually added (a skill held at its maximum took less than the piece
// gives), or the piece's changes when that is not known.
//
// Saved: the pieces owned with their colours and the pieces worn, per group,
// then (from version 1) what each worn piece added, per group (block
// version 1; a newer block throws orvel::io::IOVersionException).
// Main thread only.
#include "sun_vale/catalogues/CatalogueGroups.h"
#include "sun_vale/characters/SubjectColor.h"
#include "sun_vale/scene/SceneObject.h"

#include <map>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class SubjectImage;

class ClothingsSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    struct ClothingDataProp
    {
        std::string name;
        // The body part the piece covers: one piece per sub group is worn.
        std::string sub_group;
        float price = 100.0f;
        std::map<std::string, float> skills;
        // Hero parameter changes while the piece is worn.
        std::map<std::string, float> skills_change;
        std::map<std::string, float> defence;
        HolderPtr holder;
    };
    using GroupData = CatalogueGroup<ClothingDataProp>;
    using ClothingPtr = boost::shared_ptr<ClothingDataProp>;

    struct OwnedItem
    {
        std::string name;
        std::vector<PartColor> colors;
    };

    ~ClothingsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    // Binds the "groups" list once after each activation (and after a
    // deactivation, so a look-up then loads again).
    void ensure_loaded();
    bool loaded() const { return loaded_; }
    // The hero's image name the groups were loaded for.
    const std::string& loaded_image_name() const { return loaded_image_name_; }
    // Forgets the groups, so that the next look-up reads them again for the
    // hero's current image (the hero took an image of another character set).
    void reload();

    // Each look-up loads first.
    const ClothingDataProp* find_item(const std::string& group, const std::string& item);
    unsigned group_item_count(const std::string& group);
    // Throws std::out_of_range ("invalid vector<T> subscript") past the count.
    const ClothingDataProp* item_at(const std::string& group, unsigned index);
    // The distinct sub groups of the group's records, in byte order.
    void distinct_item_values(const std::string& group, std::vector<std::string>& out);
    void items_of_sub_group(const std::string& group, const std::string& sub_group,
                            std::vector<std::string>& out);

    const std::vector<std::string>& group_names() const { return group_names_; }
    const std::map<std::string, boost::shared_ptr<GroupData>>& groups() const { return groups_; }
    float morale_bonus() const { return morale_bonus_; }

    // The wardrobe; these do not load the catalogue.
    unsigned owned_count(const std::string& group) const;
    int item_index(const std::string& group, const std::string& item) const;
    const std::string& owned_name_at(const std::string& group, unsigned index) const;
    const std::vector<PartColor>& owned_colors_at(const std::string& group, unsigned index) const;
    bool is_owned(const std::string& group, const std::string& item) const;
    // Moves the piece to the end of the group's owned list with the colours.
    void set_owned(const std::string& group, const std::string& item, const std::vector<PartColor>& colors);
    void remove_owned(const std::string& group, const std::string& item);
    // An owned piece recoloured keeps its place in the owned list; a piece
    // not owned is left alone.
    void set_owned_colors(const std::string& group, const std::string& item, const std::vector<PartColor>& colors);

    unsigned worn_count(const std::string& group) const;
    const std::string& worn_at(const std::string& group, unsigned index) const;
    void put_on(const std::string& group, const std::string& item);
    void take_off(const std::string& group, const std::string& item);

    const std::map<std::string, std::vector<OwnedItem>>& owned_items() const { return owned_items_; }
    const std::map<std::string, std::vector<std::string>>& worn_items() const { return worn_items_; }
    // Piece to parameter: what putting the worn piece on added.
    using AddedTable = std::map<std::string, std::map<std::string, float>>;
    // Per group.
    const std::map<std::string, AddedTable>& worn_added() const { return worn_added_; }

private:
    void open_holder();
    void on_groups_changed(const std::string& text);
    std::string image_name() const;
    // Applies the changes and answers what each actually changed.
    std::map<std::string, float> apply_changes(const std::map<std::string, float>& changes, bool negate);

    std::vector<std::string> group_names_;
    std::map<std::string, boost::shared_ptr<GroupData>> groups_;
    float morale_bonus_ = 0.0f;
    HolderPtr holder_;
    std::map<std::string, std::vector<OwnedItem>> owned_items_;
    std::map<std::string, std::vector<std::string>> worn_items_;
    std::map<std::string, AddedTable> worn_added_;
    bool loaded_ = false;
    std::string loaded_image_name_;
};

// Records and wears, in every group, the piece "<sub group>_<k + 1>" for each
// sub group whose part of the image shows its set k, with the part's colours
// (whether or not the catalogue holds such a piece).
void set_default_clothings(const boost::shared_ptr<ClothingsSceneObject>& catalogue,
                           const boost::shared_ptr<SubjectImage>& image);

// Installs the character images' clothing-set callback: a new hero image is
// bound to the hero's picture of its set.
void install_clothing_set_callback();

} // namespace orvel::kiln_game::sun_vale
