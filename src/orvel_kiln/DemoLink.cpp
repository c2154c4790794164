/*
 * Passes configuration texts on to the demo and places one link in two process-wide slots, so that
 * configuration values and input streams follow the same demo.
 */
#include "orvel_kiln/DemoLink.h"

namespace orvel::kiln {
namespace {

boost::shared_ptr<DemoStreamSource>& source_slot()
{
    static boost::shared_ptr<DemoStreamSource> source;
    return source;
}

} // namespace

void set_demo_stream_source(const boost::shared_ptr<DemoStreamSource>& source)
{
    source_slot() = source;
}

boost::shared_ptr<DemoStreamSource> demo_stream_source()
{
    return source_slot();
}

void DemoLink::record_config_text(const std::string& key, const std::string& text)
{
    demo_.RecordConfigText(key, text);
}

bool DemoLink::find_config_text(const std::string& key, std::string& text) const
{
    return demo_.FindConfigText(key, text);
}

void DemoLink::install(const boost::shared_ptr<DemoLink>& link)
{
    set_config_demo(link);
    set_demo_stream_source(link);
}

// Empties both slots, but a caller still holding a pointer from either getter keeps the link, and
// its reference to the demo, alive.
void DemoLink::uninstall()
{
    set_config_demo({});
    set_demo_stream_source({});
}

} // namespace orvel::kiln
