/*
 * Turns a crash report into one complete HTTP POST request, held in a single string.
 * BuildReportRequest collects the application's own fields and the report texts, appends them as
 * multipart/form-data parts and adds the demo and dump files when their paths are set. The headers
 * are put in front last, once the size of the body is known.
 */
#include "kiln/app/CrashCatcher.h"

#include "kiln/app/KilnAppBase.h"

#include <map>
#include <vector>

namespace Kiln {

namespace {

// The Content-Type header announces it as it stands. In the body two dashes in front of it open a
// part, and two more behind it close the last one.
const std::string kBoundary = "---------------------------7d3e1f30eec";

void AddField(std::string& body, const std::string& name, const std::string& value)
{
    body += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n" + "\r\n" +
            value + "\r\n";
}

void AddFile(std::string& body, KilnAppBase& app, const std::string& disposition, const std::string& path)
{
    body += "--" + kBoundary + "\r\nContent-Disposition: form-data; " + disposition + "\r\n" +
            "Content-Type: application/octet-stream\r\n" + "\r\n";
    // A file that cannot be read still sends its part, without bytes.
    std::vector<uint8_t> bytes;
    if (app.ReadFileToBuffer(path, bytes))
        body.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    body += "\r\n";
}

// The file name inside its quotes: a quote or a line break in the path would
// end the header early, so they go in the %XX form browsers send.
std::string QuotedFileName(const std::string& path)
{
    std::string name;
    for (char c : path) {
        if (c == '"')
            name += "%22";
        else if (c == '\r')
            name += "%0D";
        else if (c == '\n')
            name += "%0A";
        else
            name += c;
    }
    return name;
}

} // namespace

std::string CrashCatcher::BuildReportRequest(KilnAppBase& app)
{
    std::map<std::string, std::string> fields;
    app.GetCrashReportFields(fields);
    std::string body;
    // The map hands its fields out sorted by name, so the application's parts have a fixed order,
    // ahead of the ones added below.
    for (const auto& field : fields)
        AddField(body, field.first, field.second);
    AddField(body, "prod", app.mProductName);
    AddField(body, "version", app.mProductVersion);
    AddField(body, "usertext", UserText);
    AddField(body, "errortitle", ErrorTitle);
    AddField(body, "errortext", ErrorText);
    if (!DemoFilePath.empty())
        AddFile(body, app, "name=\"demofile\"; filename=\"error.dmo\"", DemoFilePath);
    if (!DumpFilePath.empty())
        AddFile(body, app, "name=\"dumpfile\"; filename=\"" + QuotedFileName(DumpFilePath) + "\"", DumpFilePath);
    body += "--" + kBoundary + "--\r\n";

    // Content-Length counts the body alone, closing boundary included, so nothing may be added to
    // the body after this point.
    return "POST /dumps/dump.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + kBoundary +
           "\r\nUser-Agent: Mozilla/4.0 (compatible; kiln)\r\n" + "Host: " + CrashReportHost + "\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n" + "Connection: close\r\n" + "\r\n" +
           body;
}

} // namespace Kiln
