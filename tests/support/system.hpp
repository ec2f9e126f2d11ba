#pragma once
// What a test asks of the system that differs between systems: one file per system
// (system_posix.cpp, system_windows.cpp), chosen by the build, as platform/ is.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

// A new folder of the test's own in the temporary folder (or the one given), named PREFIX and six
// characters.
std::filesystem::path
make_scratch_folder(std::string_view prefix,
                    const std::filesystem::path& parent = std::filesystem::temp_directory_path());
// A FIFO at the path, which a reader would wait on; false where the system's folders hold
// none (Windows), which a test then says it skips.
bool make_fifo(const std::filesystem::path& path);
// Whether the process has a standard input; and gives it one (the null device) when not.
bool standard_input_open();
// Whether a file keeps the owner's, the group's and the others' bits of its mode (Windows keeps
// only whether it is read-only).
bool modes_kept();
void open_standard_input();
// The bytes the C library's heap gave a block that malloc returned (its size asked, or more).
std::size_t usable_size(void* block);
// The bytes of the C library's heap in use, every block together.
std::size_t heap_in_use();
// How many files the process holds open (on Windows, its handles of every kind).
int open_files();

// An environment variable with the value given (unset for none) while the object lives, then
// as it was before.
class EnvironmentVariable {
  public:
    EnvironmentVariable(const char* name, const std::optional<std::string>& value);
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;
    void set(const std::optional<std::string>& value) const;

  private:
    std::string name_;
    std::optional<std::string> before_;
};

// Whether the process runs as root, whom the system lets read, write and search any file and
// folder whatever its mode says. Never on Windows: no account there reads past a file that
// another program holds open.
bool root();
// Gives the file to another player (the system's "nobody", its owner and group both); false
// where the process may not: only root may, and a Windows test changes no file's owner.
bool give_to_another_player(const std::filesystem::path& file);
// Whether the file is that other player's, its owner and group both.
bool is_another_players(const std::filesystem::path& file);
// The process's umask (the mode bits a new file is made without); gives the one it had.
unsigned set_umask(unsigned mask);

// A file held open as a save holds its temporary file from its making to its rename, so that
// another save leaves it be: locked (POSIX), or opened and shared with no one (Windows, where
// nothing else may then open it at all).
class HeldFile {
  public:
    explicit HeldFile(const std::filesystem::path& file);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const;

  private:
    struct Hold;
    std::unique_ptr<Hold> hold_;
};

// A file no one may read while the object lives, then as it was: its mode says so (POSIX; root
// reads it all the same, and in_force then says the test cannot show it), or the test holds it
// open and shares it with no one (Windows).
class UnreadableFile {
  public:
    explicit UnreadableFile(const std::filesystem::path& file);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;
    bool in_force() const;

  private:
    struct Kept;
    std::unique_ptr<Kept> kept_;
};

// Runs the program with the arguments, each handed to it as it is, and waits for its end: its
// exit code, or -1 when it could not be started or did not exit by itself.
int run_program(const std::filesystem::path& program, const std::vector<std::string>& arguments);

// Whether a file that another program holds open may be replaced by a rename over it: not on
// Windows while that program has not let it be removed (the C library's streams do not).
bool open_files_replaceable();

// The signals that ask a process to end, as a test sends them to its own process: on Windows
// only the session's end, as the system tells it to a window of the thread's (its console
// close, logoff and shutdown come from the system alone).
enum class EndSignal { HANGUP, QUIT, SESSION_END };
// Whether the process may send itself the signal and hear it: not one it was started ignoring
// (on_end_signals leaves those ignored, as a shell's quit for a command in the background), and
// on each system only its own.
bool can_send(EndSignal signal);
void send(EndSignal signal);

} // namespace fixture
