#include "properties/PropertyWnd.h"

namespace orvel::kiln {
namespace {

std::unique_ptr<PropertyWnd>& window_slot()
{
    static std::unique_ptr<PropertyWnd> window;
    return window;
}

} // namespace

PropertyWnd& PropertyWnd::instance()
{
    std::unique_ptr<PropertyWnd>& slot = window_slot();
    if (!slot)
        slot = std::make_unique<PropertyWnd>();
    return *slot;
}

void PropertyWnd::install(std::unique_ptr<PropertyWnd> window)
{
    window_slot() = std::move(window);
}

void PropertyWnd::release()
{
    window_slot().reset();
}

void release_property_singletons()
{
    PropertyWnd::release();
}

} // namespace orvel::kiln
