// The file layer's hot paths next to the standard library's: streaming a
// file in and out through the engine's file buffer against std::filebuf, and
// writing log lines against formatted writes to a std::ofstream.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>

#include "BenchCommon.h"
#include "orvel/FileBuf.h"
#include "orvel/LogChannel.h"

namespace {

namespace fs = std::filesystem;

// Measures bulk writing, bulk reading and single characters in turn. The two files that the
// reading parts use are created only after the writing rounds have been timed and their files
// removed.
void bench_files(const fs::path& folder)
{
    std::string data(8 << 20, '\0');
    // The added i >> 9 shifts the pattern every 512 bytes, so neighbouring blocks differ: byte 0
    // is 0, and byte 512 is 0 + 1 = 1.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 131 + (i >> 9));
    const std::string ours = (folder / "ours.bin").string();
    const std::string theirs = (folder / "theirs.bin").string();

    // Each round writes a new file: truncating the last round's 8 MiB would
    // time the kernel freeing its pages rather than the buffer.
    int round = 0;
    // round is shared with the reference below, so the file numbers run on from one measurement to
    // the other and no name comes up twice.
    double write_ours = bench::best_seconds([&] {
        std::string name = ours + std::to_string(++round);
        orvel::io::FileBuf buffer;
        buffer.open(name.c_str(), 18 | 32);
        buffer.sputn(data.data(), static_cast<std::streamsize>(data.size()));
        buffer.close();
    });
    double write_reference = bench::best_seconds([&] {
        std::string name = theirs + std::to_string(++round);
        std::filebuf buffer;
        buffer.open(name, std::ios::out | std::ios::trunc | std::ios::binary);
        buffer.sputn(data.data(), static_cast<std::streamsize>(data.size()));
        buffer.close();
    });
    // Each number belongs to one of the two names only. After five rounds each there would be ours
    // 1 to 5 and theirs 6 to 10; removing a name that does not exist merely returns false.
    for (int i = 1; i <= round; ++i) {
        fs::remove(ours + std::to_string(i));
        fs::remove(theirs + std::to_string(i));
    }
    {
        // Both files are written by the standard library with the same bytes, so the reading tests
        // differ in the reader alone.
        std::ofstream(ours, std::ios::binary) << data;
        std::ofstream(theirs, std::ios::binary) << data;
    }
    bench::report("filebuf_write_8MiB", write_ours, write_reference);

    // Sized in advance and used by both readers, so no allocation falls into the timing.
    std::string back(data.size(), '\0');
    double read_ours = bench::best_seconds([&] {
        orvel::io::FileBuf buffer;
        buffer.open(ours.c_str(), 1 | 32);
        bench::keep(buffer.sgetn(back.data(), static_cast<std::streamsize>(back.size())));
    });
    double read_reference = bench::best_seconds([&] {
        std::filebuf buffer;
        buffer.open(theirs, std::ios::in | std::ios::binary);
        bench::keep(buffer.sgetn(back.data(), static_cast<std::streamsize>(back.size())));
    });
    bench::report("filebuf_read_8MiB", read_ours, read_reference);

    // Character by character, as the object streams and the level file read.
    double getc_ours = bench::best_seconds([&] {
        orvel::io::FileBuf buffer;
        buffer.open(ours.c_str(), 1 | 32);
        unsigned sum = 0;
        // The sum gives the loop a result that depends on every byte; it is unsigned, so wrapping
        // round is well defined.
        for (int c = buffer.sbumpc(); c != EOF; c = buffer.sbumpc())
            sum += static_cast<unsigned>(c);
        bench::keep(sum);
    });
    double getc_reference = bench::best_seconds([&] {
        std::filebuf buffer;
        buffer.open(theirs, std::ios::in | std::ios::binary);
        unsigned sum = 0;
        // c has to be an int: the byte 0xFF arrives as 255 and stays distinct from EOF, where a
        // char could confuse them and stop early.
        for (int c = buffer.sbumpc(); c != EOF; c = buffer.sbumpc())
            sum += static_cast<unsigned>(c);
        bench::keep(sum);
    });
    bench::report("filebuf_sbumpc_8MiB", getc_ours, getc_reference);
}

// Both sides end their lines with std::endl, so the flush of each of the 100,000 lines is part of
// what is compared.
void bench_log(const fs::path& folder)
{
    const int lines = 100000;
    double ours = bench::best_seconds([&] {
        // The stream refers to the buffer and the channel to the stream. Declared in this order,
        // they are destroyed in reverse, users first.
        orvel::LogFileBuf buffer;
        orvel::LogStream stream(buffer, (folder / "bench.log").string().c_str(), 16);
        orvel::LogChannel channel(stream, "bench.log", orvel::LogChannel::info, 0);
        for (int i = 0; i < lines; ++i) {
            orvel::LogMessage m = channel.message();
            // A message may come without a stream, in which case nothing is written for it.
            if (m.stream)
                *m.stream << "line " << i << " of the benchmark" << std::endl;
        }
    });
    double reference = bench::best_seconds([&] {
        std::ofstream out(folder / "reference.log");
        // The channel name is written by hand here, as part of the reference line.
        for (int i = 0; i < lines; ++i)
            out << "[bench.log] line " << i << " of the benchmark" << std::endl;
    });
    bench::report("log_100k_lines", ours, reference);
}

} // namespace

// ObjectStream_bench.cpp
void bench_object_streams();
// ListText_bench.cpp
void bench_split_list();

int main()
{
    fs::path folder = fs::temp_directory_path() / "orvel_bench_foundation";
    fs::create_directories(folder);
    bench_files(folder);
    bench_log(folder);
    // Removed once the two benchmarks that take the folder are done; the remaining two are called
    // without it.
    fs::remove_all(folder);
    bench_object_streams();
    bench_split_list();
    return 0;
}
