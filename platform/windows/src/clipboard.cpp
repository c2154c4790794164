/*
 * Provides global memory blocks and, built on them, a clipboard that carries text only and passes
 * it to and from the system through SDL. A thread opens the clipboard, places or reads blocks, and
 * closes it; closing hands changed text to the system and frees the blocks. One lock guards the
 * set of live blocks and another the clipboard. Where both are needed, the clipboard's is taken
 * first, and the memory functions never take it, so the two cannot deadlock.
 */
#include "window_state.h"

#include "win/clipboard.h"
#include "win/errors.h"
#include "win/sync.h"
#include "win/text.h"

#include <SDL.h>

#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace {

struct Block
{
    std::vector<uint8_t> bytes;
};

struct Memory
{
    std::mutex lock;
    // A handle is the address of its Block and is valid while it is in this set. An address that
    // is not here is turned down without being read.
    std::set<Block*> live;
};

Memory& memory()
{
    // Never deleted, so blocks can still be used and freed while the process exits.
    static Memory* m = new Memory;
    return *m;
}

// The lock is released on return, so the block stays usable only as long as nobody frees the
// handle.
Block* block_of(HGLOBAL handle)
{
    Memory& m = memory();
    std::lock_guard<std::mutex> guard(m.lock);
    auto* block = static_cast<Block*>(handle);
    return m.live.count(block) ? block : nullptr;
}

struct Clipboard
{
    std::mutex lock;
    DWORD opener = 0;               // thread that has it open
    bool changed = false;           // set since opened: hand the text to the system on close
    std::map<UINT, HGLOBAL> blocks; // formats placed or read, owned by the clipboard
    std::wstring local_text;        // the text when no video driver holds it
};

Clipboard& clipboard()
{
    static Clipboard* c = new Clipboard;
    return *c;
}

// The caller holds the clipboard's lock; GlobalFree takes the memory lock itself.
void free_blocks(Clipboard& c)
{
    for (auto& entry : c.blocks)
        GlobalFree(entry.second);
    c.blocks.clear();
}

// The text of a block up to its first zero or its end.
std::wstring block_text(UINT format, HGLOBAL handle)
{
    Block* block = block_of(handle);
    if (!block)
        return std::wstring();
    const std::vector<uint8_t>& b = block->bytes;
    if (format == CF_UNICODETEXT) {
        std::wstring text;
        // Units are stored low byte first: 0x41 0x00 gives "A". An odd byte at the end is left
        // out.
        for (size_t i = 0; i + 1 < b.size(); i += 2) {
            wchar_t unit = static_cast<wchar_t>(b[i] | (b[i + 1] << 8));
            if (!unit)
                break;
            text.push_back(unit);
        }
        return text;
    }
    // The block need not hold a zero, so the search for one is bounded by its size.
    std::string narrow(reinterpret_cast<const char*>(b.data()),
                       strnlen(reinterpret_cast<const char*>(b.data()), b.size()));
    return platform::utf8_to_wide(platform::ansi_to_utf8(narrow));
}

// Makes a new block, which the caller owns, with the terminating zero included: "AB" as
// CF_UNICODETEXT becomes 41 00 42 00 00 00, six bytes.
HGLOBAL text_block(UINT format, const std::wstring& text)
{
    std::vector<uint8_t> bytes;
    if (format == CF_UNICODETEXT) {
        for (wchar_t unit : text) {
            bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<uint8_t>((unit >> 8) & 0xFF));
        }
        bytes.push_back(0);
        bytes.push_back(0);
    } else {
        std::string narrow = platform::utf8_to_ansi(platform::wide_to_utf8(text));
        bytes.assign(narrow.begin(), narrow.end());
        bytes.push_back(0);
    }
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(handle), bytes.data(), bytes.size());
    GlobalUnlock(handle);
    return handle;
}

bool is_text(UINT format)
{
    return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT;
}

// False means that there is no video driver to ask, and callers then use local_text. An empty
// system clipboard gives true with empty text, so an old local_text is not brought back.
bool system_text(std::wstring& text)
{
    if (!platform::video_available())
        return false;
    if (!SDL_HasClipboardText()) {
        text.clear();
        return true;
    }
    char* utf8 = SDL_GetClipboardText();
    text = platform::utf8_to_wide(utf8 ? utf8 : "");
    SDL_free(utf8);
    return true;
}

// The caller holds the clipboard's lock, since opener is read here.
bool owns(Clipboard& c)
{
    return c.opener == GetCurrentThreadId();
}

} // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes)
{
    if (bytes > (SIZE_T(1) << 31)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto* block = new Block;
    block->bytes.assign(bytes, 0);
    Memory& m = memory();
    std::lock_guard<std::mutex> guard(m.lock);
    m.live.insert(block);
    return block;
}

LPVOID GlobalLock(HGLOBAL handle)
{
    Block* block = block_of(handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL handle)
{
    // Blocks never move, so there is no lock count: FALSE says that no lock
    // remains, with NO_ERROR as the system reports it for the last unlock.
    SetLastError(block_of(handle) ? NO_ERROR : ERROR_INVALID_HANDLE);
    return FALSE;
}

SIZE_T GlobalSize(HGLOBAL handle)
{
    Block* block = block_of(handle);
    return block ? block->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    Memory& m = memory();
    std::lock_guard<std::mutex> guard(m.lock);
    auto* block = static_cast<Block*>(handle);
    // Erasing under the lock decides who deletes: of two threads freeing the same handle, only one
    // finds it in the set.
    if (!m.live.erase(block)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return handle;
    }
    delete block;
    return nullptr;
}

BOOL OpenClipboard(HWND)
{
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    // Another thread is refused until the opener closes; the opener itself may open again. There
    // is no count, so one CloseClipboard ends it.
    if (c.opener && c.opener != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    c.opener = GetCurrentThreadId();
    c.changed = false;
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!owns(c)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (c.changed) {
        std::wstring text;
        // The wide text is preferred, because the narrow formats may have lost characters. After
        // EmptyClipboard with nothing placed, the text stays empty and the system's clipboard is
        // emptied too.
        auto wide = c.blocks.find(CF_UNICODETEXT);
        if (wide != c.blocks.end())
            text = block_text(CF_UNICODETEXT, wide->second);
        else if (c.blocks.count(CF_TEXT))
            text = block_text(CF_TEXT, c.blocks[CF_TEXT]);
        else if (c.blocks.count(CF_OEMTEXT))
            text = block_text(CF_OEMTEXT, c.blocks[CF_OEMTEXT]);
        c.local_text = text;
        if (platform::video_available())
            SDL_SetClipboardText(platform::wide_to_utf8(text).c_str());
    }
    // The text now lives in the system's clipboard (or local_text), which
    // another program may change: later reads ask there afresh.
    free_blocks(c);
    c.opener = 0;
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!owns(c)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    free_blocks(c);
    // With this set and no blocks left, reads before the close find nothing instead of the
    // system's old text.
    c.changed = true;
    return TRUE;
}

// On success the block belongs to the clipboard, which frees it on close, on emptying or when
// another block replaces it; on failure it stays with the caller.
HANDLE SetClipboardData(UINT format, HANDLE handle)
{
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!owns(c) || !is_text(format) || !block_of(handle)) {
        SetLastError(owns(c) ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto it = c.blocks.find(format);
    // Placing the same handle again must not free the block that is about to be stored.
    if (it != c.blocks.end() && it->second != handle)
        GlobalFree(it->second);
    c.blocks[format] = handle;
    c.changed = true;
    return handle;
}

// The handle returned stays the clipboard's own: the caller must not free it, nor use it after
// CloseClipboard.
HANDLE GetClipboardData(UINT format)
{
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    if (!owns(c) || !is_text(format)) {
        SetLastError(owns(c) ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto it = c.blocks.find(format);
    if (it != c.blocks.end())
        return it->second;
    std::wstring text;
    // Until the close the system does not know the new text, so a missing format is converted from
    // a block already placed.
    if (c.changed) {
        if (c.blocks.empty())
            return nullptr;
        text = block_text(c.blocks.begin()->first, c.blocks.begin()->second);
    } else if (!system_text(text)) {
        text = c.local_text;
    }
    if (text.empty())
        return nullptr;
    HGLOBAL block = text_block(format, text);
    // Kept, so that a second read gives the same handle and the close frees it.
    c.blocks[format] = block;
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (!is_text(format))
        return FALSE;
    Clipboard& c = clipboard();
    std::lock_guard<std::mutex> guard(c.lock);
    // Any text format can be converted to the others, so one block of whatever format makes them
    // all available. Only the opener sees its unfinished changes; other threads are told about the
    // system's text.
    if (owns(c) && c.changed)
        return !c.blocks.empty();
    std::wstring text;
    if (!system_text(text))
        text = c.local_text;
    return !text.empty();
}
