// A record's fields bound in one go (bind_fields) against the same fields
// bound one call each: the same values, the same property nodes afterwards,
// the same listeners, and every later edit landing the same, for holders
// that take the short way and for those that read as any other.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyView.h"
#include "sun_vale/catalogues/CatalogueBinding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace catalogue_test;
using orvel::kiln::KilnPropertyHolder;
using orvel::kiln_game::sun_vale::bind_bool;
using orvel::kiln_game::sun_vale::bind_fields;
using orvel::kiln_game::sun_vale::bind_float;
using orvel::kiln_game::sun_vale::bind_int;
using orvel::kiln_game::sun_vale::bind_string;
using orvel::kiln_game::sun_vale::bind_unsigned;

// Binds two equal records to twin nodes, root/general with one call for each field and root/fast
// with a single call, and compares them after every step. The values are compared through tied(),
// the nodes through node_state(), and the listeners by key. Each edit is then written through both
// holders, and the records must still agree. A holder writes later edits into the fields bound to
// it, so a record has to outlive its holder.
struct Fields
{
    float price = 1.5f;
    bool hidden = false;
    std::int32_t count = -1;
    std::uint32_t limit = 7;
    std::string icon = "none";

    // The tuple holds references, so a comparison sees the present values. A field added to the
    // struct has to be added here as well, or the test won't notice it.
    auto tied() const { return std::tie(price, hidden, count, limit, icon); }
};

// The reference side. The keys and their order have to match bind_at_once, because node_state()
// compares the properties in order.
void bind_one_by_one(KilnPropertyHolder& holder, Fields& fields)
{
    bind_float(holder, "price", fields.price);
    bind_bool(holder, "hidden", fields.hidden);
    bind_int(holder, "count", fields.count);
    bind_unsigned(holder, "limit", fields.limit);
    bind_string(holder, "icon", fields.icon);
}

void bind_at_once(KilnPropertyHolder& holder, Fields& fields)
{
    // No entry names a kind: the type of the field decides how its text is read.
    bind_fields(holder, {{"price", fields.price},
                         {"hidden", fields.hidden},
                         {"count", fields.count},
                         {"limit", fields.limit},
                         {"icon", fields.icon}});
}

// Every own property as name, text, default and whether it has one, in order.
std::vector<std::tuple<std::string, std::string, std::string, bool>>
node_state(const KilnPropertyHolder& holder)
{
    std::vector<std::tuple<std::string, std::string, std::string, bool>> state;
    for (orvel::properties::Property* property : holder.properties()->properties_in_order())
        state.emplace_back(property->name(), property->text(), property->default_text(),
                           property->has_default());
    return state;
}

const char* const keys[] = {"price", "hidden", "count", "limit", "icon"};

// The two nodes hold the same texts; some keys are missing (made with the
// field's value as default), one is no number.
std::string file_with(const std::string& attributes)
{
    // Both nodes get the same attribute text, so a difference between them can only come from the
    // way they were bound.
    return "<root><general " + attributes + "/><fast " + attributes + "/></root>";
}

struct Case
{
    const char* what;
    std::string manager;
    bool property_window;
};

TEST(CatalogueBinding, FieldsBoundAtOnceMatchFieldsBoundOneByOne)
{
    // price and icon are readable, count is no number, hidden and limit are missing, and unrelated
    // belongs to no field.
    const std::string attributes = R"(price="12.5" count="x" icon="wand" unrelated="1")";
    const Case cases[] = {
        {"a plain holder", "scene", false},
        {"a holder of a standing manager", orvel::kiln::kCommonPropertyManagerId, false},
        {"a plain holder with the property window up", "scene", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second entry registers whichever of the two manager ids the case doesn't use, with
        // an empty root, so both ids exist in every case.
        PropertyFiles files(
            {{c.manager, file_with(attributes)},
             {c.manager == "scene" ? orvel::kiln::kCommonPropertyManagerId : "scene", "<root/>"}});
        if (c.property_window)
            orvel::properties::create_property_view_holder();
        // Declared outside the block below so that the records can still be looked at once their
        // holders are gone.
        Fields general_fields, fast_fields;
        {
            KilnPropertyHolder general("root/general", c.manager);
            KilnPropertyHolder fast("root/fast", c.manager);
            ASSERT_TRUE(general.attached());
            bind_one_by_one(general, general_fields);
            bind_at_once(fast, fast_fields);
            EXPECT_EQ(fast_fields.tied(), general_fields.tied());
            // A fixed value besides the comparison: two records that both stayed at 1.5 would be
            // equal too.
            EXPECT_EQ(fast_fields.price, 12.5f);
            EXPECT_EQ(node_state(fast), node_state(general));
            for (const char* key : keys) {
                EXPECT_EQ(fast.properties()->listening_holders(key),
                          general.properties()->listening_holders(key))
                    << key;
                // Equal counts don't tell who is listening, so the holder itself is looked up as
                // well.
                EXPECT_TRUE(fast.properties()->listens(key, &fast)) << key;
            }

            // The last two texts don't fit their fields, a word for a float and a negative number
            // for an unsigned. Only equal behaviour is asked for, not a certain result.
            const std::pair<const char*, const char*> edits[] = {
                {"price", "2.25"}, {"hidden", "true"}, {"count", "42"}, {"limit", "9"},
                {"icon", "staff"}, {"price", "junk"},  {"limit", "-3"},
            };
            for (const auto& [key, text] : edits) {
                general.write(key, text);
                fast.write(key, text);
                EXPECT_EQ(fast_fields.tied(), general_fields.tied()) << key << " = " << text;
            }
            // Fixed values again, as two records that ignored every edit would also have matched.
            EXPECT_EQ(fast_fields.hidden, true);
            EXPECT_EQ(fast_fields.icon, "staff");
        }
        // Gone with their holders: later edits reach neither record.
        const Fields kept = fast_fields;
        // This holder binds nothing, so a listener count of zero below means that the earlier
        // holder took its own listeners away.
        KilnPropertyHolder later("root/fast", c.manager);
        later.write("icon", "later");
        EXPECT_EQ(fast_fields.tied(), kept.tied());
        EXPECT_EQ(later.properties()->listening_holders("icon"), 0u);
        if (c.property_window)
            orvel::properties::destroy_property_view_holder();
    }
}

TEST(CatalogueBinding, AnUnattachedHolderLeavesTheFieldsAsTheyAre)
{
    PropertyFiles files({{"scene", "<root/>"}});
    // No manager is registered under this id, so there is nothing to read from and the start
    // values must survive.
    KilnPropertyHolder holder("root/x", "no_such_manager");
    Fields fields;
    bind_at_once(holder, fields);
    EXPECT_EQ(fields.tied(), Fields().tied());
}

} // namespace
