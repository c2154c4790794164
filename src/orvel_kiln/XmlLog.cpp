/*
 * Turns the state a parser is left in into at most one warning on the log channel. The caller
 * hands over its parser once reading has ended; the fault text is composed here and passed to the
 * same logging function that other code calls directly.
 */
#include "orvel_kiln/XmlLog.h"

#include <exception>

#include "kiln/base/XMLParser.h"
#include "orvel/LogChannel.h"
#include "orvel/TextConvert.h"

namespace orvel::kiln::xml {

void log_xml_warning(const std::string& text)
{
    static orvel::LogChannel channel("orvel.kiln.xml", orvel::LogChannel::warning, 0);
    try {
        if (orvel::LogMessage message = channel.message(); message.stream)
            *message.stream << text << std::endl;
    } catch (const std::exception&) {
        // A broken level file must not turn a readable document into a failure.
    }
}

bool report_broken_document(const Kiln::XMLParser& parser)
{
    if (!parser.HasFailed() && parser.Section().empty())
        return false;
    std::string fault = parser.HasFailed()
                            ? orvel::to_narrow(parser.ErrorMessage())
                            : "Unexpected End of File inside " + orvel::to_narrow(parser.Section());
    log_xml_warning(parser.SourceName() + "(" + std::to_string(parser.LineNumber()) + "): " + fault +
                    "; the document is read up to there");
    return true;
}

} // namespace orvel::kiln::xml
