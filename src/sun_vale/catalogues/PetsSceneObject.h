#pragma once
// The pets catalogue of a scene: the pets the pet shop sells, read from
// "root/scenes/<scene>/pets" (groups, each with its "pets" list), the pets
// the hero owns (one set per group) and the pet-shop keeper's picture, made
// once the scene's resources are ready. Giving the hero a pet applies the
// pet's "skills" changes to the hero once; giving it up changes nothing.
//
// Saved: the owned pets and the keeper's picture selections (block version
// 1; version 0 has no picture; a newer block throws). Main thread only.
#include "sun_vale/catalogues/CatalogueGroups.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/scene/SceneObject.h"

#include <map>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class PetsSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 1;

    struct PetDataProp
    {
        std::string name;
        // Pets of one group and sub group exclude each other in the shops.
        std::string sub_group;
        float price = 100.0f;
        float morale = 5.0f;
        std::map<std::string, float> skills;
        std::map<std::string, float> skills_sleep;
        HolderPtr holder;
    };
    using GroupData = CatalogueGroup<PetDataProp>;
    using PetPtr = boost::shared_ptr<PetDataProp>;

    ~PetsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    PetPtr find_item(const std::string& group, const std::string& pet) const
    {
        return catalogue_.find_item(group, pet);
    }
    unsigned group_item_count(const std::string& group) const { return catalogue_.group_item_count(group); }
    PetPtr item_at(const std::string& group, unsigned index) const { return catalogue_.item_at(group, index); }

    bool contains(const std::string& group, const std::string& pet) const;
    // Nothing for a pet without record or already owned.
    void add_pet(const std::string& group, const std::string& pet);
    // Nothing for a pet without record or not owned.
    void remove_pet(const std::string& group, const std::string& pet);
    // The distinct sub groups of the group's records in byte order (an empty
    // one first).
    void sub_groups(const std::string& group, std::vector<std::string>& out) const;
    void sub_group_items(const std::string& group, const std::string& sub_group,
                         std::vector<std::string>& out) const;
    // The owned records in list order (a pet listed twice comes twice).
    void owned_records(std::vector<PetPtr>& out) const;

    const std::vector<std::string>& group_names() const { return catalogue_.group_names; }
    const std::map<std::string, boost::shared_ptr<GroupData>>& groups() const { return catalogue_.groups; }
    const StringSetMap& owned_pets() const { return owned_pets_; }
    float morale_bonus() const { return morale_bonus_; }
    const SubjectImage& keeper_image() const { return keeper_image_; }
    // The pet shop previews and recolours pets on it.
    SubjectImage& keeper_image() { return keeper_image_; }

private:
    StringSetMap owned_pets_;
    float morale_bonus_ = 0.0f;
    SubjectImage keeper_image_;
    CatalogueGroups<PetDataProp> catalogue_;
};

} // namespace orvel::kiln_game::sun_vale
