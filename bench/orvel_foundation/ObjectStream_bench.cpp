// Object streams over files next to raw fwrite/fread of the same bytes:
// 1M integers, 100k strings and 100k small objects, each written and read.

#include "BenchCommon.h"

#include "orvel/FStream.h"
#include "orvel/Factory.h"
#include "orvel/Object.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The smallest useful payload: three 4-byte values, 12 bytes in all. `write` and `read` must keep
// the same order, and the block size in `object_pieces` has to follow any field added here.
struct Small : orvel::io::Object
{
    std::int32_t a = 0;
    float b = 0;
    void write(orvel::io::OStream& s) const override
    {
        // Written first because `read` begins with `read_version`, which comes before the two
        // fields.
        s.write_raw32(std::int32_t{0});
        s.write_raw32(a);
        s.write_float(b);
    }
    void read(orvel::io::IStream& s) override
    {
        orvel::io::read_version(s, "IO", 0);
        s.read_raw32(a);
        s.read_float(b);
    }
};

// The same string is passed to `write_object` and measured with strlen for `object_pieces`, so all
// three places have to change together.
orvel::Factory<Small> small_factory("struct Small");

constexpr int int_count = 1000000;
constexpr int string_count = 100000;
constexpr int object_count = 100000;

// `compare` passes its case name here and appends ".raw" for the reference's file, so case names
// must be usable in a file name and differ from each other.
std::string temp_path(const char* name)
{
    return std::string("/tmp/bench_orvel_foundation_") + name;
}

// Built ahead of the timing, so that number formatting is not measured. Lengths run from 15
// characters ("string number 0") to 19 ("string number 99999").
std::vector<std::string> make_strings()
{
    std::vector<std::string> strings;
    for (int i = 0; i < string_count; ++i)
        strings.push_back("string number " + std::to_string(i));
    return strings;
}

// The bytes the object stream writes, so that the reference moves the same
// amount.
std::string file_bytes(const std::string& path)
{
    std::string bytes;
    // A file that cannot be opened yields an empty string, not an error.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[65536];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
            bytes.append(chunk, n);
        std::fclose(f);
    }
    return bytes;
}

// fwrite of the same bytes in the same pieces (`pieces` bytes each).
double raw_write(const std::string& path, const std::string& bytes, const std::vector<std::size_t>& pieces)
{
    // Opening and closing are timed too, because the object stream is also constructed and
    // destroyed inside its timed body. The sizes in `pieces` must not add up to more than `bytes`
    // holds: `at` advances without a bounds check.
    return bench::best_seconds([&] {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::size_t at = 0;
        for (std::size_t n : pieces) {
            std::fwrite(bytes.data() + at, 1, n, f);
            at += n;
        }
        std::fclose(f);
    });
}

double raw_read(const std::string& path, std::size_t size, const std::vector<std::size_t>& pieces)
{
    // Allocated once outside the timing; each run reads over the same buffer.
    std::vector<char> into(size);
    return bench::best_seconds([&] {
        FILE* f = std::fopen(path.c_str(), "rb");
        std::size_t at = 0;
        for (std::size_t n : pieces) {
            // A short read ends the run, so `at` never moves past data that was actually read.
            if (std::fread(into.data() + at, 1, n, f) != n)
                break;
            at += n;
        }
        std::fclose(f);
        bench::keep(into);
    });
}

// The order matters: the object stream's write creates the file that `file_bytes` and the timed
// read need, and the raw write creates the one `raw_read` opens. Both files are removed at the
// end.
template <class Write, class Read>
void compare(const char* name, Write&& write, Read&& read, const std::vector<std::size_t>& pieces)
{
    const std::string path = temp_path(name);
    const double ours_write = bench::best_seconds([&] {
        // The stream is local to the timed body, so its destructor runs within the measurement and
        // before `file_bytes` opens the file.
        orvel::io::OFStream out(path.c_str(), 18, 13);
        write(out);
    });
    const std::string bytes = file_bytes(path);
    const double ours_read = bench::best_seconds([&] {
        orvel::io::IFStream in(path.c_str(), 1, 13);
        read(in);
    });
    const std::string raw_path = path + ".raw";
    const double reference_write = raw_write(raw_path, bytes, pieces);
    const double reference_read = raw_read(raw_path, bytes.size(), pieces);
    bench::report(std::string("write_") + name, ours_write, reference_write);
    bench::report(std::string("read_") + name, ours_read, reference_read);
    std::remove(path.c_str());
    std::remove(raw_path.c_str());
}

} // namespace

void bench_object_streams()
{
    // All three piece lists begin with these two sizes, 21 bytes ahead of the payload.
    std::vector<std::size_t> header{17, 4};

    std::vector<std::size_t> int_pieces = header;
    int_pieces.insert(int_pieces.end(), int_count, 4);
    compare(
        "1M_integers",
        [](orvel::io::OStream& out) {
            for (std::int32_t i = 0; i < int_count; ++i)
                out.write_raw32(i);
        },
        [](orvel::io::IStream& in) {
            std::int32_t v = 0;
            // 64 bits are needed: the values 0 to 999,999 add up to 499,999,500,000.
            std::int64_t sum = 0;
            for (int i = 0; i < int_count; ++i) {
                in.read_raw32(v);
                sum += v;
            }
            bench::keep(sum);
        },
        int_pieces);

    const std::vector<std::string> strings = make_strings();
    std::vector<std::size_t> string_pieces = header;
    for (const std::string& s : strings) {
        // A string counts as a 4-byte piece and then its characters, so "string number 7" gives
        // pieces of 4 and 15 bytes.
        string_pieces.push_back(4);
        string_pieces.push_back(s.size());
    }
    compare(
        "100k_strings",
        [&](orvel::io::OStream& out) {
            for (const std::string& s : strings)
                out.write_string(s);
        },
        [](orvel::io::IStream& in) {
            std::string s;
            std::size_t total = 0;
            for (int i = 0; i < string_count; ++i) {
                in.read_string(s);
                total += s.size();
            }
            bench::keep(total);
        },
        string_pieces);

    std::vector<std::unique_ptr<Small>> objects;
    for (int i = 0; i < object_count; ++i) {
        objects.push_back(std::make_unique<Small>());
        objects.back()->a = i;
    }
    // Each object: a 12-byte reference, its factory reference (the name the
    // first time, then an id), a length and a 12-byte block.
    std::vector<std::size_t> object_pieces = header;
    for (int i = 0; i < object_count; ++i) {
        // The name has 12 characters, so the first factory reference takes 20 bytes and later ones
        // 4. That makes 48 bytes for the first object and 32 for each one after it.
        const std::size_t factory = i == 0 ? 8 + std::strlen("struct Small") : 4;
        for (std::size_t n : {std::size_t{12}, factory, std::size_t{4}, std::size_t{12}})
            object_pieces.push_back(n);
    }
    compare(
        "100k_objects",
        [&](orvel::io::OStream& out) {
            for (const auto& o : objects)
                out.write_object(o.get(), "struct Small");
        },
        [](orvel::io::IStream& in) {
            // The vector takes ownership of the objects returned and is local to the timed body,
            // so deleting them is part of the measured time. Reserving keeps regrowth of the
            // vector out of it.
            std::vector<std::unique_ptr<orvel::io::Object>> read;
            read.reserve(object_count);
            for (int i = 0; i < object_count; ++i)
                read.emplace_back(in.read_object());
            bench::keep(read);
        },
        object_pieces);
}
