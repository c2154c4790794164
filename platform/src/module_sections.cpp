/*
 * Finds the loaded module that holds an address, with the number of the loadable segment and the
 * offset inside it. module_section_of puts the address in a Search, dl_iterate_phdr passes modules
 * to visit one by one, and visit fills the Search at the first match. The caller's outputs are
 * written only from a completed Search.
 */
#include "win/module_sections.h"

#include "win/module.h"
#include "win/text.h"

#include <link.h>

#include <cstdint>

namespace {

struct Search
{
    uintptr_t address = 0;
    bool found = false;
    bool main_program = false;
    std::string name;
    DWORD section = 0;
    DWORD offset = 0;
};

// Returning 1 ends the walk and 0 asks for the next module. Segments are counted from 1 afresh in
// each module; with start 0x401000, address 0x401234 gives offset 0x234.
int visit(dl_phdr_info* info, size_t, void* data)
{
    Search& search = *static_cast<Search*>(data);
    DWORD load_number = 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD)
            continue;
        ++load_number;
        uintptr_t start = info->dlpi_addr + header.p_vaddr;
        // Zero-filled data such as .bss makes the memory size exceed the file size.
        uintptr_t length = header.p_memsz > header.p_filesz ? header.p_memsz : header.p_filesz;
        if (search.address >= start && search.address <= start + length) {
            search.found = true;
            search.section = load_number;
            search.offset = static_cast<DWORD>(search.address - start);
            search.main_program = info->dlpi_name == nullptr || info->dlpi_name[0] == 0;
            if (!search.main_program)
                search.name = info->dlpi_name;
            return 1;
        }
    }
    return 0;
}

} // namespace

namespace platform {

bool module_section_of(const void* address, std::string& module_name, DWORD& section, DWORD& offset)
{
    Search search;
    search.address = reinterpret_cast<uintptr_t>(address);
    dl_iterate_phdr(visit, &search);
    if (!search.found)
        return false;
    if (search.main_program) {
        char path[4096];
        DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
        // A length that fills the buffer means the path was cut.
        if (length == 0 || length >= sizeof path)
            return false;
        module_name.assign(path, length);
    } else {
        module_name = utf8_to_ansi(search.name);
    }
    section = search.section;
    offset = search.offset;
    return true;
}

} // namespace platform
