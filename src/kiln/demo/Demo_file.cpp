/*
 * Loads and saves the demo file and looks after the numbered files in its folder. Reader and
 * writer must agree on one order: magic, format version, seed, product version, markers, data-file
 * captures, configuration texts, total update count, command stream. Variable-length parts carry a
 * count in front, and a change to one side needs the same change on the other. Loading parses
 * everything into locals and touches the demo only once the whole file has been accepted.
 */
#include "kiln/demo/Demo.h"

#include "kiln/base/RandomNumbers.h"
#include "orvel/FStream.h"
#include "orvel/Folders.h"
#include "orvel/Paths.h"
#include "windows.h"

#include <cstdlib>
#include <set>

namespace Kiln {
namespace {

// Large blocks are read in pieces, so a damaged count fails at the end of
// the file instead of asking for its full size up front.
constexpr int32_t ReadPiece = 65536;

// With `escape`, a count of -2 is a prefix and the real count follows it; the writer below puts
// out plain counts only. Any other negative count is refused, so callers can loop and resize with
// the result.
bool ReadCount(orvel::io::IStream& in, int32_t& count, bool escape)
{
    count = in.read_int();
    if (escape && count == -2)
        count = in.read_int();
    return in.good() && count >= 0;
}

// A count of 0 succeeds without touching the stream. 150000 bytes arrive as 65536, 65536 and
// 18928, with the stream checked after each piece; on failure `bytes` holds partial data that the
// caller must discard.
bool ReadBytes(orvel::io::IStream& in, int32_t count, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    while (count > 0) {
        const int32_t piece = count < ReadPiece ? count : ReadPiece;
        const size_t at = bytes.size();
        bytes.resize(at + static_cast<size_t>(piece));
        in.read(bytes.data() + at, piece);
        if (!in.good())
            return false;
        count -= piece;
    }
    return true;
}

bool ReadText(orvel::io::IStream& in, std::string& text)
{
    int32_t length = 0;
    std::vector<uint8_t> bytes;
    if (!ReadCount(in, length, false) || !ReadBytes(in, length, bytes))
        return false;
    text.assign(bytes.begin(), bytes.end());
    return true;
}

// Mirrors ReadText: the byte count, then the bytes without a terminator, so zeros inside a text
// survive.
void WriteText(orvel::io::OStream& out, const std::string& text)
{
    out.write_int(static_cast<int32_t>(text.size()));
    if (!text.empty())
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Index of the first character after the last separator of either kind: 6 for "demos/run1.dmo", 0
// for a bare name.
size_t NamePartStart(const std::string& path)
{
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? 0 : separator + 1;
}

// The number n of a file name prefix + n + ".dmo"; false for other names.
bool ParseDemoNumber(const std::string& name, const std::string& prefix, int& number)
{
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = name.substr(prefix.size());
    if (rest.size() < 5 || rest.compare(rest.size() - 4, 4, ".dmo") != 0)
        return false;
    const std::string digits = rest.substr(0, rest.size() - 4);
    // At most nine digits, so the value fits an int and atoi cannot overflow. With the prefix
    // "kilnapp", "kilnapp12.dmo" gives 12 and "kilnapp12b.dmo" is refused.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::atoi(digits.c_str());
    return true;
}

} // namespace

bool Demo::OpenDemoFile(std::string& error)
{
    orvel::io::IFStream in(m_fileName.c_str(), 1, 0);
    if (!in.is_open() || !in.good()) {
        error = "Demo file not found: " + m_fileName;
        return false;
    }
    const std::string damaged = "Damaged demo file: " + m_fileName;
    if (static_cast<uint32_t>(in.read_int()) != FileMagic || !in.good()) {
        error = "Invalid demo file.";
        return false;
    }
    if (in.read_int() != FileVersion || !in.good()) {
        error = "Invalid demo file version.";
        return false;
    }
    const unsigned seed = static_cast<unsigned>(in.read_int());
    std::string version;
    if (!ReadText(in, version)) {
        error = damaged;
        return false;
    }
    if (version != m_host.GetProductVersion()) {
        error = "This demo file appears to be for '" + version + "'";
        return false;
    }

    // From here a failure only clears `ok`, which ends the running loop and skips the later ones;
    // the single check after the stream reports the damage.
    std::vector<DemoMarker> markers;
    std::map<std::string, std::vector<uint8_t>> files;
    std::map<std::string, std::string> texts;
    int32_t count = 0;
    bool ok = ReadCount(in, count, true);
    for (int32_t i = 0; ok && i < count; ++i) {
        DemoMarker marker;
        ok = ReadText(in, marker.name);
        marker.update = in.read_int();
        ok = ok && in.good();
        markers.push_back(marker);
    }
    ok = ok && ReadCount(in, count, false);
    for (int32_t i = 0; ok && i < count; ++i) {
        std::string key;
        int32_t length = 0;
        // The && order matters: files[key] is evaluated only after the key has been read. A
        // repeated key replaces the earlier contents.
        ok = ReadText(in, key) && ReadCount(in, length, true) && ReadBytes(in, length, files[key]);
    }
    ok = ok && ReadCount(in, count, false);
    for (int32_t i = 0; ok && i < count; ++i) {
        std::string key;
        ok = ReadText(in, key) && ReadText(in, texts[key]);
    }
    const int32_t total = in.read_int();
    std::vector<uint8_t> stream;
    ok = ok && in.good() && ReadCount(in, count, false) && ReadBytes(in, count, stream);
    if (!ok) {
        error = damaged;
        return false;
    }

    // Nothing below can report an error, so the new demo replaces the old one as a whole. Both
    // generators restart from the recorded seed, the file counters restart so that slots are
    // handed out from the first again, and the next command header is read from the start of the
    // stream.
    m_seed = seed;
    SeedRandom(seed);
    platform::srand(seed);
    m_markers = std::move(markers);
    m_fileCaptures = std::move(files);
    m_textCaptures = std::move(texts);
    m_fileCounters.clear();
    m_totalUpdateCount = total;
    m_buffer.Reset();
    m_buffer.AssignBytes(stream.data(), static_cast<int>(stream.size()));
    m_buffer.ResetReadPosition();
    m_demoUpdate = 0;
    m_needCommand = true;
    m_lastX = 0;
    m_lastY = 0;
    return true;
}

void Demo::WriteDemoFile()
{
    if (!m_recording || m_fileName.empty())
        return;
    try {
        // One older generation is kept: "demos/run1.dmo" becomes "demos/prev_run1.dmo". The former
        // backup is deleted first to free its name for the move.
        if (orvel::file_exists(m_fileName.c_str())) {
            std::string backup = m_fileName;
            backup.insert(NamePartStart(backup), "prev_");
            orvel::delete_file(backup.c_str());
            orvel::move_file(m_fileName.c_str(), backup.c_str());
        }
        orvel::create_directories(m_fileName);
        orvel::io::OFStream out(m_fileName.c_str(), 18, 13);
        if (!out.is_open())
            return;
        out.write_raw32(FileMagic);
        out.write_int(FileVersion);
        out.write_raw32(static_cast<uint32_t>(m_seed));
        WriteText(out, m_host.GetProductVersion());
        out.write_int(static_cast<int32_t>(m_markers.size()));
        for (const DemoMarker& marker : m_markers) {
            WriteText(out, marker.name);
            out.write_int(marker.update);
        }
        out.write_int(static_cast<int32_t>(m_fileCaptures.size()));
        for (const auto& [key, bytes] : m_fileCaptures) {
            WriteText(out, key);
            out.write_int(static_cast<int32_t>(bytes.size()));
            if (!bytes.empty())
                out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        out.write_int(static_cast<int32_t>(m_textCaptures.size()));
        for (const auto& [key, text] : m_textCaptures) {
            WriteText(out, key);
            WriteText(out, text);
        }
        // The host's current count becomes the total that playback counts back from.
        out.write_int(m_host.GetUpdateCount());
        out.write_int(m_buffer.DataLength());
        if (m_buffer.DataLength() > 0)
            out.write(m_buffer.DataPointer(), m_buffer.DataLength());
        out.close();
    } catch (...) {
    }
}

int Demo::FindDemoFileNumber(const std::string& base, int limit, bool deleteOldest)
{
    const size_t nameStart = NamePartStart(base);
    const std::string folder = base.substr(0, nameStart);
    const std::string prefix = base.substr(nameStart);
    std::set<int> numbers;
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA((base + "*.dmo").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            int number = 0;
            // The wildcard also finds names without a plain number, which are filtered here.
            // cFileName has no folder, hence the comparison with the bare prefix.
            if (ParseDemoNumber(data.cFileName, prefix, number))
                numbers.insert(number);
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    if (numbers.empty())
        return 0;
    // The set sorts by value, so 10 ranks above 9. With a limit of 5 and files 3 to 7, file 3 is
    // deleted and 7 returned. The result comes from the set, so it counts a file even if that one
    // was just deleted.
    if (deleteOldest && static_cast<int>(numbers.size()) > limit - 1) {
        const std::string oldest = folder + prefix + std::to_string(*numbers.begin()) + ".dmo";
        orvel::delete_file(oldest.c_str());
    }
    return *numbers.rbegin();
}

} // namespace Kiln
