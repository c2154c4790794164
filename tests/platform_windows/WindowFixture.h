#pragma once
// A window class whose procedure records every message, and helpers to pump
// the queue, shared by the windowing tests. Windows are process-wide state,
// so each test destroys what it made.

#include "windows.h"

#include <gtest/gtest.h>

#include <vector>

struct Seen
{
    HWND window;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

class WindowTest : public ::testing::Test
{
protected:
    static std::vector<Seen>& seen()
    {
        static std::vector<Seen> list;
        return list;
    }
    static LRESULT CALLBACK record(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
    {
        seen().push_back(Seen{window, message, wparam, lparam});
        return DefWindowProcW(window, message, wparam, lparam);
    }
    static void register_classes()
    {
        static bool done = false;
        if (done)
            return;
        done = true;
        WNDCLASSW plain{};
        plain.lpfnWndProc = record;
        plain.lpszClassName = L"TestPlain";
        RegisterClassW(&plain);
        WNDCLASSW clicks = plain;
        clicks.style = CS_DBLCLKS;
        clicks.lpszClassName = L"TestClicks";
        RegisterClassW(&clicks);
    }

    void SetUp() override
    {
        register_classes();
        pump();
        seen().clear();
    }
    void TearDown() override
    {
        for (HWND w : made)
            if (IsWindow(w))
                DestroyWindow(w);
        ReleaseCapture();
        pump();
        seen().clear();
    }

    // A shown window with a caption whose client area is 200 x 100 at (100, 80).
    HWND make(const wchar_t* window_class = L"TestClicks", DWORD style = WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
              int x = 100, int y = 80, int width = 200, int height = 100)
    {
        RECT r{x, y, x + width, y + height};
        AdjustWindowRect(&r, style, FALSE);
        HWND w = CreateWindowExW(0, window_class, L"test", style, r.left, r.top, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        made.push_back(w);
        return w;
    }

    // Dispatches what is queued now; returns the messages that came through.
    static std::vector<Seen> pump()
    {
        size_t from = seen().size();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        return std::vector<Seen>(seen().begin() + static_cast<long>(from), seen().end());
    }

    // The messages of a given range among those recorded.
    static std::vector<Seen> only(const std::vector<Seen>& list, UINT first, UINT last)
    {
        std::vector<Seen> out;
        for (const Seen& s : list)
            if (s.message >= first && s.message <= last)
                out.push_back(s);
        return out;
    }

    std::vector<HWND> made;
};
