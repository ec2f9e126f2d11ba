#include "support/system.hpp"

#include <fcntl.h>
#include <io.h>
#include <malloc.h>
#include <sys/stat.h>
#include <windows.h>

namespace fixture {

bool make_fifo(const std::filesystem::path&) {
    return false; // Windows' pipes live outside the folders
}

bool standard_input_open() {
    return ::_get_osfhandle(0) != -1;
}

bool modes_kept() {
    return false;
}

void open_standard_input() {
    if (!standard_input_open()) ::_open("NUL", _O_RDONLY);
}

std::size_t usable_size(void* block) {
    return ::_msize(block);
}

// The C runtime's heap has no running total: its blocks in use are counted one by one.
std::size_t heap_in_use() {
    std::size_t used = 0;
    _HEAPINFO entry{};
    while (::_heapwalk(&entry) == _HEAPOK)
        if (entry._useflag == _USEDENTRY) used += entry._size;
    return used;
}

int open_files() {
    DWORD handles = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &handles);
    return int(handles);
}

namespace {

std::wstring widened(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end())).wstring();
}

std::string narrowed(const std::wstring& text) {
    const std::u8string utf8 = std::filesystem::path(text).u8string();
    return std::string(utf8.begin(), utf8.end());
}

} // namespace

// In the wide environment, which the program reads: the C runtime's narrow one follows it.
EnvironmentVariable::EnvironmentVariable(const char* name, const std::optional<std::string>& value)
    : name_(name) {
    if (const wchar_t* before = ::_wgetenv(widened(name_).c_str())) before_ = narrowed(before);
    set(value);
}

EnvironmentVariable::~EnvironmentVariable() {
    set(before_);
}

void EnvironmentVariable::set(const std::optional<std::string>& value) const {
    // An empty value removes the variable: Windows keeps none that is empty.
    ::_wputenv_s(widened(name_).c_str(), value ? widened(*value).c_str() : L"");
}

bool root() {
    return false;
}

bool give_to_another_player(const std::filesystem::path&) {
    return false;
}

bool is_another_players(const std::filesystem::path&) {
    return false;
}

// The C runtime's umask knows only the owner's write and read bits.
unsigned set_umask(unsigned mask) {
    return unsigned(::_umask(int(mask) & (_S_IREAD | _S_IWRITE)));
}

namespace {

HANDLE held_open(const std::filesystem::path& file) {
    return ::CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

struct HeldFile::Hold {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

HeldFile::HeldFile(const std::filesystem::path& file)
    : hold_(std::make_unique<Hold>(Hold{held_open(file)})) {}

HeldFile::~HeldFile() {
    if (hold_->handle != INVALID_HANDLE_VALUE) ::CloseHandle(hold_->handle);
}

bool HeldFile::held() const {
    return hold_->handle != INVALID_HANDLE_VALUE;
}

// A file's mode on Windows says only whether it is read-only: held open and shared with no one,
// it can be opened by nothing else, not even by another open of this process.
struct UnreadableFile::Kept {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

UnreadableFile::UnreadableFile(const std::filesystem::path& file)
    : kept_(std::make_unique<Kept>(Kept{held_open(file)})) {}

UnreadableFile::~UnreadableFile() {
    if (kept_->handle != INVALID_HANDLE_VALUE) ::CloseHandle(kept_->handle);
}

bool UnreadableFile::in_force() const {
    return kept_->handle != INVALID_HANDLE_VALUE;
}

namespace {

// One word of a command line as the C runtime's start-up splits it again: in quotes, a quote in
// it and the backslashes before a quote (or before the closing one) doubled.
std::wstring quoted(const std::wstring& word) {
    std::wstring line = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : word) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    return line + L"\"";
}

} // namespace

int run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments) {
    std::wstring line = quoted(program.wstring());
    for (const std::string& argument : arguments) line += L" " + quoted(widened(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &started))
        return -1;
    ::CloseHandle(started.hThread);
    DWORD code = DWORD(-1);
    ::WaitForSingleObject(started.hProcess, INFINITE);
    ::GetExitCodeProcess(started.hProcess, &code);
    ::CloseHandle(started.hProcess);
    return int(code);
}

bool open_files_replaceable() {
    return false;
}

bool can_send(EndSignal signal) {
    return signal == EndSignal::SESSION_END;
}

// A logoff, as the system tells it to each window: asked first, then told, and answered before
// the call returns.
void send(EndSignal) {
    const HWND window = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          ::GetModuleHandleW(nullptr), nullptr);
    ::SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    ::SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    ::DestroyWindow(window);
}

} // namespace fixture

#include "support/file_size_limit.hpp"

namespace fixture {

struct FileSizeLimit::Before {};

FileSizeLimit::FileSizeLimit(std::uint64_t) {}

FileSizeLimit::~FileSizeLimit() = default;

bool FileSizeLimit::in_force() {
    return false;
}

} // namespace fixture
