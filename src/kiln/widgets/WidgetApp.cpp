/*
 * Holds the process-wide application pointer; Get returns null until Install has stored one.
 */
#include "kiln/widgets/WidgetApp.h"

#include <atomic>

namespace Kiln {

namespace {
std::atomic<WidgetApp*> gWidgetApp{nullptr};
}

WidgetApp* WidgetApp::Get()
{
    return gWidgetApp.load();
}

void WidgetApp::Install(WidgetApp* app)
{
    gWidgetApp.store(app);
}

} // namespace Kiln
