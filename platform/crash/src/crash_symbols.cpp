// Function names of code addresses from the symbol tables of the loaded
// modules' files: the full table (.symtab) where the file keeps one, else
// the dynamic one. Every offset and count read from a file is checked
// against its size, so a damaged file gives no names, never a fault.

#include "crash_symbols.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Turns a code address into the name of the function around it. The lookup asks the dynamic loader
// which module holds the address, reads that module's file into a sorted symbol list on first
// need, then binary-searches the list for the address less the module's load base. The lists sit
// in one process-wide map, keyed by path and guarded by a mutex. A file that can't be read leaves
// an empty list there, so it isn't tried again.
struct Symbol
{
    // Relative to the load base, as in the file, so it is compared with offsets and not with raw
    // addresses.
    uint64_t start = 0;
    // May be 0 in the file; the lookup then counts the symbol as one byte long.
    uint64_t size = 0;
    std::string name;
};

struct ModuleTable
{
    std::vector<Symbol> symbols; // by start
};

// Request and answer of the module walk: the caller sets address, find_module fills in the rest.
struct Module
{
    uint64_t address = 0;
    bool found = false;
    uint64_t base = 0;
    std::string path;
};

// Callback of dl_iterate_phdr: returning 1 ends the walk, 0 goes on to the next module.
int find_module(dl_phdr_info* info, size_t, void* data)
{
    Module& module = *static_cast<Module*>(data);
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        const uint64_t start = info->dlpi_addr + header.p_vaddr;
        if (module.address >= start && module.address < start + header.p_memsz) {
            module.found = true;
            module.base = info->dlpi_addr;
            // The main program is listed with an empty name, so its file is opened through /proc.
            module.path = info->dlpi_name && info->dlpi_name[0] ? info->dlpi_name : "/proc/self/exe";
            return 1;
        }
    }
    return 0;
}

bool within(uint64_t offset, uint64_t length, uint64_t size)
{
    // Subtracts because offset + length could wrap. With size 100, offset 90 and length 20, the
    // test is 20 <= 10 and fails.
    return offset <= size && length <= size - offset;
}

void read_table(const unsigned char* file, uint64_t size, const Elf64_Shdr* sections, uint16_t count,
                const Elf64_Shdr& table, std::vector<Symbol>& out)
{
    if (table.sh_link >= count || table.sh_entsize != sizeof(Elf64_Sym) ||
        !within(table.sh_offset, table.sh_size, size))
        return;
    const Elf64_Shdr& strings = sections[table.sh_link];
    if (!within(strings.sh_offset, strings.sh_size, size))
        return;
    const char* names = reinterpret_cast<const char*>(file + strings.sh_offset);
    const uint64_t symbol_count = table.sh_size / sizeof(Elf64_Sym);
    for (uint64_t i = 0; i < symbol_count; ++i) {
        Elf64_Sym symbol;
        // Copied out because nothing has checked that sh_offset is aligned for the struct.
        std::memcpy(&symbol, file + table.sh_offset + i * sizeof(Elf64_Sym), sizeof symbol);
        if (ELF64_ST_TYPE(symbol.st_info) != STT_FUNC || symbol.st_shndx == SHN_UNDEF ||
            symbol.st_value == 0 || symbol.st_name >= strings.sh_size)
            continue;
        const char* name = names + symbol.st_name;
        const size_t length = strnlen(name, strings.sh_size - symbol.st_name);
        // A length equal to the rest of the string table means no terminator was found; such names
        // are dropped, like empty ones.
        if (length == 0 || length == strings.sh_size - symbol.st_name)
            continue;
        out.push_back(Symbol{symbol.st_value, symbol.st_size, std::string(name, length)});
    }
}

ModuleTable load_table(const std::string& path)
{
    ModuleTable table;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return table;
    struct stat info;
    // The minimum size keeps the header copy below inside the mapping.
    if (::fstat(fd, &info) != 0 || info.st_size < static_cast<off_t>(sizeof(Elf64_Ehdr))) {
        ::close(fd);
        return table;
    }
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    // The mapping stays valid once the descriptor is closed.
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED)
        return table;
    const auto* file = static_cast<const unsigned char*>(mapped);
    Elf64_Ehdr header;
    std::memcpy(&header, file, sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
        header.e_shentsize == sizeof(Elf64_Shdr) &&
        within(header.e_shoff, uint64_t(header.e_shnum) * sizeof(Elf64_Shdr), size) &&
        header.e_shoff % alignof(Elf64_Shdr) == 0) {
        const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file + header.e_shoff);
        // The dynamic table is read only if the full one gave no usable function.
        for (uint32_t kind : {uint32_t(SHT_SYMTAB), uint32_t(SHT_DYNSYM)}) {
            for (uint16_t i = 0; i < header.e_shnum; ++i)
                if (sections[i].sh_type == kind)
                    read_table(file, size, sections, header.e_shnum, sections[i], table.symbols);
            if (!table.symbols.empty())
                break;
        }
    }
    ::munmap(mapped, size);
    // The binary search in file_symbol_of needs this order. The names are copies, so they outlast
    // the mapping.
    std::sort(table.symbols.begin(), table.symbols.end(),
              [](const Symbol& a, const Symbol& b) { return a.start < b.start; });
    return table;
}

} // namespace

namespace platform {

bool file_symbol_of(uint64_t address, std::string& name, uint64_t& displacement)
{
    Module module;
    module.address = address;
    dl_iterate_phdr(find_module, &module);
    if (!module.found)
        return false;
    // Tables are read once per module and kept: a crash asks for many frames.
    static std::mutex lock;
    // Never deleted, so it stays usable while static objects are destroyed at exit.
    static auto* tables = new std::map<std::string, ModuleTable>;
    std::lock_guard<std::mutex> guard(lock);
    auto it = tables->find(module.path);
    if (it == tables->end())
        it = tables->emplace(module.path, load_table(module.path)).first;
    const std::vector<Symbol>& symbols = it->second.symbols;
    const uint64_t offset = address - module.base;
    // Finds the first start beyond offset; the entry before it is the candidate. With starts 0x100
    // (size 0x20) and 0x200, offset 0x110 gives the first with displacement 0x10, while 0x130 lies
    // past its end at 0x120 and gives false.
    auto after = std::upper_bound(symbols.begin(), symbols.end(), offset,
                                  [](uint64_t value, const Symbol& s) { return value < s.start; });
    if (after == symbols.begin())
        return false;
    const Symbol& symbol = *(after - 1);
    if (offset >= symbol.start + std::max<uint64_t>(symbol.size, 1))
        return false;
    name = symbol.name;
    displacement = offset - symbol.start;
    return true;
}

} // namespace platform
