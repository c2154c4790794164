#pragma once
// The daily discounts of a scene and the hero's newspaper subscription. The
// records ("root/scenes/<scene>/discounts", list "discounts") each name a
// place and one effect there. The first reader of a game day draws the day's
// record, weighted by the records' probabilities, among those whose building
// is available; while discounts are switched off only records without an
// effect can be drawn. The draw takes one framework random number (the
// demo-recorded sequence). The object applies no effect itself: the hero,
// the shops, the building screens and the newspaper read `today` and the
// flags.
//
// Saved: the day's record, its day, the subscription and the flags (block
// version 1; version 0 has only the record and its day; a newer block
// throws). Main thread only.
#include "sun_vale/catalogues/CatalogueGroups.h"
#include "sun_vale/scene/SceneObject.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <list>
#include <string>

namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class DiscountsSceneObject : public SceneObject
{
public:
    static constexpr std::int32_t io_version = 1;
    static constexpr std::int32_t record_version = 1;

    struct DiscountData
    {
        std::string name;
        std::string place;
        float discount = 0.0f;
        float probability = 0.0f;
        std::string free_food;
        float visit_morale_bonus = 0.0f;
        float time_units_bonus = 0.0f;
        float magic_units_bonus = 0.0f;
        float dayly_speed_k = 0.0f;

        // Any of the six effect fields set (the probability is none).
        bool has_effect() const;
        // How many effect fields are set (the design-mode warning).
        int effect_count() const;
    };
    struct DiscountDataProp : DiscountData
    {
        HolderPtr holder;
    };
    using DiscountPtr = boost::shared_ptr<DiscountDataProp>;

    ~DiscountsSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void deactivate() override;

    // The day's record, drawn at the first call of a new scene day. Never
    // null.
    const DiscountData* todays_discounts();
    bool is_subscribed() const;

    const std::list<DiscountPtr>& records() const { return records_; }
    const DiscountData& today() const { return today_; }
    std::int32_t last_day() const { return last_day_; }

    // Read and written directly by the readers.
    bool enabled = false;
    std::int32_t subscribed_until = -1;
    bool bonus_used = false;
    std::uint32_t first_subscribe_bonus = 5;
    float subscribe_price = 10.0f;

private:
    void on_discounts_changed(const std::string& text);
    void on_custom_action(const logic::BaseAction& action);
    std::int32_t scene_day() const;
    bool place_available(const std::string& place) const;

    std::list<DiscountPtr> records_;
    DiscountData today_;
    std::int32_t last_day_ = -1;
    HolderPtr holder_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
};

} // namespace orvel::kiln_game::sun_vale
