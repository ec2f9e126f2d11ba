// The system seam on Windows. Text is UTF-8 everywhere in the program and UTF-16 at each call of
// the system's: every name a file has reaches the system whole, whatever the code page.
#include "platform/platform.hpp"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <thread>

namespace platform {
namespace {

std::wstring widened(std::string_view text) {
    if (text.empty()) return {};
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(std::size_t(std::max(length, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), length);
    return wide;
}

std::string narrowed(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                             nullptr, nullptr);
    std::string narrow(std::size_t(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), narrow.data(), length, nullptr,
                          nullptr);
    return narrow;
}

std::filesystem::path known_folder(const KNOWNFOLDERID& id) {
    PWSTR found = nullptr;
    std::filesystem::path folder;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &found) == S_OK && found)
        folder = std::filesystem::path(std::wstring(found));
    ::CoTaskMemFree(found);
    return folder;
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The system's error, as the C library would have said it, for fault_words.
int errno_of(DWORD error) {
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    default:
        return EIO;
    }
}

struct Closing {
    void operator()(HANDLE file) const { ::CloseHandle(file); }
};
using OwnedHandle = std::unique_ptr<void, Closing>;

OwnedHandle opened(const std::filesystem::path& file, DWORD access) {
    const HANDLE handle =
        ::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return OwnedHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// The target a temporary file ".NAME.XXXXXX" is for (NAME), or nothing for any other name.
std::optional<std::string> temporary_for(const std::string& name) {
    constexpr std::size_t SUFFIX = 7; // ".XXXXXX"
    if (name.size() < 1 + 1 + SUFFIX || name[0] != '.' || name[name.size() - SUFFIX] != '.')
        return std::nullopt;
    return name.substr(1, name.size() - 1 - SUFFIX);
}

// Whether the file was last written at least `seconds` ago.
bool written_before(const std::filesystem::path& file, std::int64_t seconds) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data)) return false;
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& time) { // 100 ns each
        return (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return ticks(now) >= ticks(data.ftLastWriteTime) + std::uint64_t(seconds) * 10'000'000;
}

// Temporary files ".NAME.XXXXXX" beside the file that no save holds: a save holds its own open,
// shared with no one, from its making to its rename, and the system refuses to remove a file
// held so; the system lets go of a process that is killed.
void remove_stale_temporaries(const std::filesystem::path& file) {
    const std::filesystem::path folder = folder_of(file);
    for (const std::string& name : names_in(narrowed(folder.wstring()).c_str()))
        if (temporary_for(name) == narrowed(file.filename().wstring()))
            ::DeleteFileW((folder / widened(name)).c_str());
}

// A new temporary file beside the target, held open and shared with no one until it is renamed;
// null, with the system's error, when none can be made.
OwnedHandle held_temporary(const std::filesystem::path& target, std::filesystem::path& name,
                           DWORD& error) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t seed = std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count() ^
                                       ::GetCurrentProcessId());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, 'a');
        for (char& letter : suffix) {
            seed = seed * 6364136223846793005u + 1442695040888963407u;
            letter = letters[(seed >> 33) % 36];
        }
        name =
            folder_of(target) / widened("." + narrowed(target.filename().wstring()) + "." + suffix);
        const HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return OwnedHandle(handle);
        error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return nullptr;
    }
    return nullptr;
}

bool write_all(HANDLE file, std::string_view text) {
    for (std::size_t done = 0; done < text.size();) {
        DWORD written = 0;
        const DWORD part = DWORD(std::min<std::size_t>(text.size() - done, 1u << 30));
        if (!::WriteFile(file, text.data() + done, part, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// Whether the folder takes a new file: one made and at once removed (closed first: the handle
// made for writing has no right to remove it).
DWORD folder_writable(const std::filesystem::path& folder) {
    std::filesystem::path probe;
    DWORD error = 0;
    OwnedHandle made = held_temporary(folder / L"probe", probe, error);
    if (!made) return error ? error : ERROR_ACCESS_DENIED;
    made.reset();
    ::DeleteFileW(probe.c_str());
    return 0;
}

// Writes the text where the C stream leads: into a console as the letters they are (in UTF-16:
// the console's code page may lack some), elsewhere (a file, a pipe) as its bytes, UTF-8. False
// when the stream leads nowhere, as a program's without a console started from Explorer.
bool write_text(std::FILE* stream, const std::string& text) {
    const int fd = ::_fileno(stream);
    const intptr_t os_handle = fd < 0 ? -1 : ::_get_osfhandle(fd);
    const auto handle = reinterpret_cast<HANDLE>(os_handle);
    if (os_handle == -1 || os_handle == -2 || handle == nullptr ||
        ::GetFileType(handle) == FILE_TYPE_UNKNOWN)
        return false;
    std::fflush(stream);
    DWORD mode = 0, written = 0;
    if (::GetConsoleMode(handle, &mode)) {
        const std::wstring wide = widened(text);
        ::WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr);
    } else {
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
    }
    return true;
}

std::function<void(const EndSignal&)> end_heard;

// Called by the system on a thread of its own, as a hangup is heard on Linux (and ending with
// its exit code); the system ends the process once this returns, so it waits for heard's end of
// it instead.
BOOL WINAPI console_event(DWORD event) {
    const char* name = event == CTRL_CLOSE_EVENT      ? "CTRL_CLOSE_EVENT"
                       : event == CTRL_LOGOFF_EVENT   ? "CTRL_LOGOFF_EVENT"
                       : event == CTRL_SHUTDOWN_EVENT ? "CTRL_SHUTDOWN_EVENT"
                                                      : nullptr;
    if (!name) return FALSE; // Ctrl+C and Ctrl+Break end the process at once, as SIGINT does
    end_heard({name,
               event == CTRL_CLOSE_EVENT    ? "the console window was closed"
               : event == CTRL_LOGOFF_EVENT ? "the player logged off"
                                            : "the system is shutting down",
               128 + 1, false});
    ::Sleep(INFINITE);
    return TRUE;
}

// A program with windows hears a logoff or a shutdown as a message sent to its windows, not as
// the console's event. The thread that made them watches what is sent to them (the message goes
// on to the window as before): the game ends there, before WM_ENDSESSION is answered, for the
// system may end the process as soon as it is.
HHOOK session_hook = nullptr;

LRESULT CALLBACK session_message(int code, WPARAM wparam, LPARAM lparam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && sent->message == WM_ENDSESSION && sent->wParam)
        end_heard({"WM_ENDSESSION",
                   (sent->lParam & ENDSESSION_LOGOFF) != 0 ? "the player logged off"
                                                           : "the system is shutting down",
                   128 + 1, true});
    return ::CallNextHookEx(session_hook, code, wparam, lparam);
}

} // namespace

const char* const OWN_FOLDER = "Orchard";

std::FILE* open_new_file(const std::filesystem::path& file) {
    // The C library Windows programs link takes no "x": the system makes the file or says EEXIST.
    const int fd = ::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                            _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE* opened_file = ::_fdopen(fd, "wb");
    if (!opened_file) ::_close(fd);
    return opened_file;
}

Handle open_for_reading(const char* name, OpenFault& fault) {
    const int fd = ::_wopen(widened(name).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        fault = open_fault(errno);
        return NO_FILE;
    }
    struct _stat64 status {};
    if (::_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) {
        ::_close(fd);
        fault = OpenFault::DENIED; // a folder or a device (CON, NUL)
        return NO_FILE;
    }
    fault = OpenFault::NONE;
    return fd;
}

// No Wayland compositor to share it with.
SharedMemory shared_memory(std::size_t) {
    return {};
}

void unmap(const SharedMemory&) {}

long read(Handle file, void* buffer, std::size_t size) {
    return long(::_read(file, buffer, unsigned(std::min<std::size_t>(size, 1u << 30))));
}

void close(Handle file) {
    if (file != NO_FILE) ::_close(file);
}

std::vector<std::string> names_in(const char* folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        ::FindFirstFileW((std::filesystem::path(widened(folder)) / L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(narrowed(name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

std::filesystem::path home_folder() {
    return known_folder(FOLDERID_Profile);
}

std::filesystem::path settings_folder() {
    return known_folder(FOLDERID_RoamingAppData);
}

std::vector<std::string> settings_folder_names() {
    return {"%APPDATA%"};
}

std::filesystem::path data_folder() {
    return known_folder(FOLDERID_LocalAppData);
}

std::filesystem::path images_folder() {
    if (std::filesystem::path pictures = known_folder(FOLDERID_Pictures); !pictures.empty())
        return pictures;
    const std::filesystem::path home = home_folder();
    return home.empty() ? home : home / L"Pictures";
}

std::filesystem::path program_file() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        name.resize(name.size() * 2);
    }
}

// The pictures lie beside the programs, wherever the folder was unpacked or installed.
std::vector<std::filesystem::path> installed_data_folders(const std::filesystem::path& argv0) {
    std::error_code error;
    const std::filesystem::path binary = program_file();
    return {(binary.empty() ? std::filesystem::absolute(argv0, error) : binary).parent_path()};
}

std::filesystem::path path_of(std::string_view utf8) {
    return std::filesystem::path(widened(utf8));
}

std::FILE* open_file(const std::filesystem::path& file, const char* mode) {
    return ::_wfopen(file.c_str(), widened(mode).c_str());
}

std::filesystem::path current_folder() {
    std::error_code unknown;
    std::filesystem::path folder = std::filesystem::current_path(unknown);
    return unknown ? std::filesystem::path() : folder;
}

bool is_folder(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

void remove_regular_file(const std::filesystem::path& file) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(file, ignored)) std::filesystem::remove(file, ignored);
}

std::string program_name(const char* argv0) {
    std::filesystem::path name = path_of(argv0).filename();
    if (_wcsicmp(name.extension().c_str(), L".exe") == 0) name.replace_extension();
    return narrowed(name.wstring());
}

std::vector<std::string> arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> given;
    if (!wide || count != argc) { // not this process's own command line: as it was given
        given.assign(argv, argv + argc);
    } else {
        for (int i = 0; i < count; ++i) given.push_back(narrowed(wide[i]));
    }
    ::LocalFree(wide);
    return given;
}

NamedDisplay named_display() {
    return {"windows", "", ""}; // the desktop is always there
}

void use_parent_console() {
    // A program started from a console prints there; from Explorer, it has none to print to.
    const bool has_output = ::GetStdHandle(STD_OUTPUT_HANDLE) != nullptr &&
                            ::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN;
    if (has_output || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
    [[maybe_unused]] FILE* out = std::freopen("CONOUT$", "w", stdout);
    [[maybe_unused]] FILE* err = std::freopen("CONOUT$", "w", stderr);
}

void say_fault(const std::string& program, const std::string& message) {
    // Started from Explorer, the player would see nothing of it: the system says it in a box.
    if (!write_text(stderr, program + ": " + message + "\n"))
        ::MessageBoxW(nullptr, widened(message).c_str(), widened(program).c_str(),
                      MB_OK | MB_ICONERROR);
}

void say_answer(const std::string& program, const std::string& text) {
    if (!write_text(stdout, text))
        ::MessageBoxW(nullptr, widened(text).c_str(), widened(program).c_str(),
                      MB_OK | MB_ICONINFORMATION);
}

void bytes_on_standard_streams() {
    // Text mode would end the input at a 0x1A byte and write each "\n" as "\r\n".
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
}

std::tm local_time(std::time_t when) {
    std::tm local{};
    ::localtime_s(&local, &when);
    return local;
}

std::uint64_t local_time_of_day_us() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    const std::tm local = local_time(std::time_t(us / 1'000'000));
    const std::uint64_t seconds =
        std::uint64_t((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec);
    return seconds * 1'000'000 + std::uint64_t(us % 1'000'000);
}

std::optional<std::string> environment(const char* name) {
    if (const wchar_t* value = ::_wgetenv(widened(name).c_str())) return narrowed(value);
    return std::nullopt;
}

void set_environment_default(const char* name, const char* value) {
    if (!::_wgetenv(widened(name).c_str()))
        ::_wputenv_s(widened(name).c_str(), widened(value).c_str());
}

void set_environment(const char* name, const char* value) {
    ::_wputenv_s(widened(name).c_str(), widened(value).c_str());
}

FileStamp stamp_of(const std::filesystem::path& file) {
    const OwnedHandle handle = opened(file, 0);
    BY_HANDLE_FILE_INFORMATION information{};
    if (!handle || !::GetFileInformationByHandle(handle.get(), &information)) return {};
    // A FILETIME counts 100 ns since 1601.
    const std::uint64_t written =
        (std::uint64_t(information.ftLastWriteTime.dwHighDateTime) << 32) |
        information.ftLastWriteTime.dwLowDateTime;
    return {true,
            information.dwVolumeSerialNumber,
            (std::uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow,
            (std::uint64_t(information.nFileSizeHigh) << 32) | information.nFileSizeLow,
            std::int64_t(written / 10'000'000),
            std::int64_t(written % 10'000'000) * 100};
}

std::string why_not_replaceable(const std::filesystem::path& file) {
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (attributes & FILE_ATTRIBUTE_READONLY) return "the file is read-only";
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) && !opened(file, GENERIC_WRITE))
            return fault_words(errno_of(::GetLastError()));
    }
    const std::filesystem::path folder = folder_of(file);
    const DWORD folder_attributes = ::GetFileAttributesW(folder.c_str());
    if (folder_attributes == INVALID_FILE_ATTRIBUTES)
        return fault_words(errno_of(::GetLastError()));
    if (const DWORD error = folder_writable(folder); error != 0)
        return error == ERROR_ACCESS_DENIED ? "the folder cannot be written"
                                            : fault_words(errno_of(error));
    return {};
}

bool make_folders(const std::filesystem::path& folder, std::string& error) {
    std::error_code fault;
    std::filesystem::create_directories(folder, fault);
    if (fault) error = fault_words(fault.default_error_condition().value());
    return !fault;
}

// Another save of the same name may be between its temporary's close and its rename: the
// temporaries are left to the age-aware cleanup of the folder, never removed by name here.
NewFile write_new_file(const std::filesystem::path& file, std::string_view text,
                       std::string& error) {
    std::filesystem::path temporary;
    DWORD fault = 0;
    OwnedHandle made = held_temporary(file, temporary, fault);
    if (!made) {
        error = fault_words(errno_of(fault));
        return NewFile::FAILED;
    }
    const bool written = write_all(made.get(), text) && ::FlushFileBuffers(made.get());
    fault = written ? 0 : ::GetLastError();
    made.reset();
    // Without MOVEFILE_REPLACE_EXISTING the rename refuses a name that is taken.
    if (written && ::MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_WRITE_THROUGH))
        return NewFile::WRITTEN;
    if (written) fault = ::GetLastError();
    ::DeleteFileW(temporary.c_str());
    if (fault == ERROR_ALREADY_EXISTS || fault == ERROR_FILE_EXISTS) return NewFile::NAME_TAKEN;
    error = fault_words(errno_of(fault));
    return NewFile::FAILED;
}

// A save closes its temporary file before the rename: held no longer, a young one may be in the
// middle of its save, so only old ones are removed.
void remove_stale_temporaries(const std::filesystem::path& folder,
                              const std::function<bool(const std::string& name)>& ours) {
    for (const std::string& name : names_in(narrowed(folder.wstring()).c_str())) {
        const std::filesystem::path path = folder / widened(name);
        if (const std::optional<std::string> target = temporary_for(name);
            target && ours(*target) && written_before(path, STALE_TEMPORARY_S))
            ::DeleteFileW(path.c_str());
    }
}

bool replace_file(const std::filesystem::path& file, std::string_view text, std::string& error,
                  const FileStamp* unchanged) {
    remove_stale_temporaries(file);
    std::filesystem::path temporary;
    DWORD fault = 0;
    OwnedHandle made = held_temporary(file, temporary, fault);
    if (!made) {
        error = fault_words(errno_of(fault));
        return false;
    }
    bool written = write_all(made.get(), text) && ::FlushFileBuffers(made.get());
    fault = written ? 0 : ::GetLastError();
    made.reset();
    if (written && unchanged && !(stamp_of(file) == *unchanged)) {
        ::DeleteFileW(temporary.c_str());
        error = "the file was written meanwhile";
        return false;
    }
    // The old file or the new one, never a part: the rename is one step, and written through
    // to the disk before it returns.
    if (!written || !::MoveFileExW(temporary.c_str(), file.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        if (written) fault = ::GetLastError();
        ::DeleteFileW(temporary.c_str());
        error = fault_words(errno_of(fault));
        return false;
    }
    return true;
}

// A file held open may not be renamed over: the lock is a mutex of the session's instead, named
// after the file's whole path as Windows compares names (in any case).
UpdateLock::UpdateLock(const std::filesystem::path& file) {
    std::error_code unknown;
    std::wstring name = std::filesystem::absolute(file, unknown).wstring();
    ::CharUpperBuffW(name.data(), DWORD(name.size()));
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a: the same in every build
    for (const wchar_t c : name) hash = (hash ^ std::uint64_t(c)) * 1099511628211ull;
    wchar_t mutex_name[64];
    std::swprintf(mutex_name, 64, L"Local\\orchard-update-%016llx", (unsigned long long)hash);
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, mutex_name);
    if (!mutex) return;
    const DWORD waited = ::WaitForSingleObject(mutex, INFINITE);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) { // abandoned: its holder ended
        ::CloseHandle(mutex);
        return;
    }
    held_ = reinterpret_cast<std::intptr_t>(mutex);
}

UpdateLock::~UpdateLock() {
    if (held_ == -1) return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(held_);
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
}

void on_end_signals(std::function<void(const EndSignal&)> heard) {
    if (end_heard) return;
    end_heard = std::move(heard);
    ::SetConsoleCtrlHandler(console_event, TRUE);
    session_hook =
        ::SetWindowsHookExW(WH_CALLWNDPROC, session_message, nullptr, ::GetCurrentThreadId());
}

} // namespace platform
