// Holds a file open as another program would, for the tests of share modes:
//   file_holder PATH read     open for reading, sharing nothing
//   file_holder PATH write    open for writing, letting others read
// Says "held" on standard output once the file is open, and lets it go when its standard
// input closes.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const bool write = std::wcscmp(argv[2], L"write") == 0;
    const HANDLE file =
        CreateFileW(argv[1], write ? GENERIC_WRITE : GENERIC_READ, write ? FILE_SHARE_READ : 0,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::printf("cannot open: error %lu\n", GetLastError());
        return 1;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char rest[256];
    DWORD got = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), rest, sizeof rest, &got, nullptr) && got > 0) {
    }
    CloseHandle(file);
    return 0;
}
