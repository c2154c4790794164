/*
 * Reads numbered property nodes from one XML file and turns each into a caption style for the
 * property window. The file must be registered with the selecter before its manager can be
 * fetched. Each node is then read through a short-lived holder and its links, and the result goes
 * to the shared style holder under the path the node names.
 */
#include "properties/PropertiesColorizer.h"

#include <cstdio>
#include <string>

#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyLink.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyWndStyle.h"

namespace orvel::properties {

const char kPropertiesColorizerId[] = "properties_colorized";

namespace {

std::string colorizer_node_path(unsigned number)
{
    // "%05u" pads but never cuts: 1 gives "00001" and 123456 stays "123456". The longest 32-bit
    // number has ten digits, so it fits with its terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05u", number);
    return std::string("root/properties_colorizer/node.") + digits;
}

} // namespace

void load_properties_colorizer()
{
    PropertyWndStyleHolder* styles = property_wnd_style_holder();
    kiln::PropertyManagerSelecter* selecter = kiln::PropertyManagerSelecter::instance();
    if (!styles || !selecter)
        return;
    selecter->register_property_manager(kPropertiesColorizerId,
                                        std::string("xml") + "/properties_colorizer.xml");
    PropertyManager* manager = selecter->property_manager(kPropertiesColorizerId);
    if (!manager)
        return;
    for (unsigned number = 1;; ++number) {
        const std::string node_path = colorizer_node_path(number);
        // Asked before a holder is made: a holder would create the node.
        if (!manager->find_properties(node_path))
            break;
        // The links below take this holder's address, so each is a temporary that ends before the
        // holder does.
        kiln::KilnPropertyHolder holder(node_path, kPropertiesColorizerId);
        const std::string styled_path = PropertyLink(&holder, "path").string_value();
        const Kiln::Color color = PropertyLink(&holder, "color").color_value();
        const bool italic = PropertyLink(&holder, "italic").bool_value();
        const bool underline = PropertyLink(&holder, "underline").bool_value();
        // An empty path skips only this node; the scan ends only at a missing number.
        if (styled_path.empty())
            continue;
        styles->set_style(
            styled_path,
            PropertyWndStyle().set_color(color.ToInt()).set_italic(italic).set_underline(underline));
    }
}

} // namespace orvel::properties
