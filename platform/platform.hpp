#pragma once
// What differs from one operating system to the next, in one place: the PC's files, the
// player's folders, the program's own file, the local time, the environment, a file replaced
// in one step, and the signals that ask the process to end. One implementation
// per system (posix.cpp: Linux and the browser's build alike; windows.cpp); nothing outside this
// folder calls the system directly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// --- Files read by the PC ---

using Handle = int;                   // a file open for reading
inline constexpr Handle NO_FILE = -1; // no file

enum class OpenFault { NONE, NOT_FOUND, DENIED, OTHER };

// Opens a regular file for reading; a folder, FIFO or device is DENIED at once, never waited
// for; NOT_FOUND is for no file of that name only.
Handle open_for_reading(const char* name, OpenFault& fault);
// Reads up to size bytes: the number read, 0 at the end, -1 on a fault.
long read(Handle file, void* buffer, std::size_t size);
void close(Handle file);
// The names in a folder ("." and ".." left out); empty when it cannot be listed.
std::vector<std::string> names_in(const char* folder);

// --- Paths the player gives ---

// The folder the process started in (empty when the system could not say): a relative path the
// player gives, on the command line or in the environment, is relative to it, wherever the
// program has gone since. Taken as the process starts, before the program enters any folder.
std::filesystem::path start_folder();
// The process's current folder (empty when the system cannot say).
std::filesystem::path current_folder();
// The path, when it is relative, as a path from start_folder(); an empty one stays empty. Each
// path the player gives goes through here once, as it is read.
std::filesystem::path from_start_folder(const std::filesystem::path& path);

// --- The player's folders and the program's ---

// $HOME (a relative one from the start folder), else the password database's home; empty when
// neither says.
std::filesystem::path home_folder();
// Where programs keep their settings: $XDG_CONFIG_HOME when it is an absolute path (a relative
// one is ignored), else ~/.config; empty without a home. On Windows the roaming application data.
std::filesystem::path settings_folder();
// The places settings_folder() looks in, in its order, as the player would write them in a path
// for the help: "$XDG_CONFIG_HOME", then "~/.config"; "%APPDATA%" on Windows.
std::vector<std::string> settings_folder_names();
// Where programs keep what they make for the player to keep (the games played): $XDG_DATA_HOME
// when it is an absolute path, else ~/.local/share; empty without a home.
std::filesystem::path data_folder();
// The player's own folder for images (the desktop calls it Pictures, not to be confused with
// the game's pictures): XDG_PICTURES_DIR in user-dirs.dirs, else in the environment (a relative
// one from the start folder), else ~/Pictures; empty without a home, where no folder is named
// (a folder of everyone's, as /tmp, would show the player's pictures to every other player).
std::filesystem::path images_folder();
// The running program's own file, every link resolved; empty when the system does not say.
std::filesystem::path program_file();
// Where an installed copy of the program keeps its data (its pictures): the share/orchard
// folder beside the folder of the program's file (argv0's, when the system does not say which
// file runs), then the one the build installs to.
std::vector<std::filesystem::path> installed_data_folders(const std::filesystem::path& argv0);

// --- Names of files ---

// The path a name in UTF-8 names, as every name inside the program is (the command line's, the
// settings file's): the one way a name becomes a path. std::filesystem::path's own constructor
// reads a narrow string in the code page's characters on Windows, where "Łódź" loses letters;
// a path's string() gives UTF-8 back on every system.
std::filesystem::path path_of(std::string_view utf8);
// Opens the file as std::fopen does, with its modes, whatever characters its name holds.
std::FILE* open_file(const std::filesystem::path& file, const char* mode);
// The path leads to a folder (every link followed).
bool is_folder(const std::filesystem::path& path);
// Removes the file if it is a regular one (what a write that failed left); a folder or a
// device of that name stays.
void remove_regular_file(const std::filesystem::path& file);

// --- The program itself ---

// The name the program goes by, from its argv[0]: its file's name, without the ".exe" that
// Windows gives every program.
std::string program_name(const char* argv0);
// The command line in UTF-8, as every name inside the program is: on Windows, from the system's
// own (main's are in the code page's characters); elsewhere argv as it is.
std::vector<std::string> arguments(int argc, char** argv);
// The name of the program's own folder in the player's folders: "orchard", as the desktop's
// folders name theirs; "Orchard" on Windows, as its programs do.
extern const char* const OWN_FOLDER;
// A program without a console of its own (a Windows program for the desktop) prints its help
// into the console it was started from, if any; elsewhere standard output is always there.
void use_parent_console();
// Says why the program cannot go on, as "PROGRAM: MESSAGE" on standard error; on Windows in a
// message box too when there is no standard error to read (started from Explorer).
void say_fault(const std::string& program, const std::string& message);
// Prints what the player asked of the program (its help, its version) on standard output; on
// Windows in a message box instead when there is no standard output to read.
void say_answer(const std::string& program, const std::string& text);
// Standard input and output carry bytes as they are (Windows would read them as text, ending
// the input at a 0x1A byte).
void bytes_on_standard_streams();

// The window system the environment names, for SDL's video driver: "x11" where DISPLAY is set,
// else "wayland" where WAYLAND_DISPLAY is, with the variable that said so and its value; an
// empty driver when none is. On Windows the desktop's, always there, which no variable names.
struct NamedDisplay {
    std::string driver, variable, value;
};
NamedDisplay named_display();

// --- Memory shared with another process ---

struct SharedMemory {
    Handle file = NO_FILE; // for the other process to map; closed once it has
    void* bytes = nullptr;
    std::size_t size = 0;
};
// size bytes in a file of no name, mapped here (a window's pixels for a Wayland compositor);
// file NO_FILE when there cannot be.
SharedMemory shared_memory(std::size_t size);
void unmap(const SharedMemory& memory);

// --- The time and the environment ---

// A moment as the clock on the wall shows it, in the player's time zone.
std::tm local_time(std::time_t when);
// Microseconds since the last local midnight, by the clock on the wall.
std::uint64_t local_time_of_day_us();
// Gives an environment variable the value unless it has one already.
void set_environment_default(const char* name, const char* value);
// Gives an environment variable the value, whatever it had.
void set_environment(const char* name, const char* value);

// --- Writing a file ---

// Opens a new file for writing bytes, only where no file is: null with errno EEXIST when one is
// (a name taken meanwhile is passed by, not emptied), or errno another fault.
std::FILE* open_new_file(const std::filesystem::path& file);

// Which file a path leads to (every link followed) and when it was last written: two stamps
// differ when the file was written, replaced or removed between them.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t written_s = 0, written_ns = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp stamp_of(const std::filesystem::path& file);

// Why the file (or, when there is none, a new file in its folder) cannot be replaced: its mode
// or the player's rights say it is read-only, or its folder cannot be written; "" when it can.
// The mode is read as it applies to this player (the owner's bits for the owner, the group's
// for its members, the others' for the rest), for root too, whom the system would let write.
std::string why_not_replaceable(const std::filesystem::path& file);

// Makes the folder and those above it that are missing; false with the reason in words when
// one cannot be made, read by the same mode rule as above: "permission denied".
bool make_folders(const std::filesystem::path& folder, std::string& error);

// The mode a file replace_file makes is given: the player's settings, readable by all and
// written by the player alone, whatever the umask.
inline constexpr unsigned NEW_FILE_MODE = 0644;

// Replaces the file with the text in one step: a temporary file beside it (".NAME.XXXXXX"), made
// with the old file's mode and owner (a new one NEW_FILE_MODE), flushed to the disk, renamed
// over the file, and the folder flushed too. A temporary file of ours that no save holds now (a
// process killed between writing and renaming left it) is removed first. With `unchanged`, a
// file whose stamp is no longer that one when the new text is ready is left as it is: someone
// wrote it meanwhile. False, with the reason in words, when it could not be done; the old file
// is then as it was.
bool replace_file(const std::filesystem::path& file, std::string_view text, std::string& error,
                  const FileStamp* unchanged = nullptr);

// A file written in one step under a name that no file has: as replace_file writes one, but
// the rename never replaces a file, even one made meanwhile by another process. NAME_TAKEN when
// a file of that name is there (nothing is written then), FAILED with the reason in words.
enum class NewFile { WRITTEN, NAME_TAKEN, FAILED };
NewFile write_new_file(const std::filesystem::path& file, std::string_view text,
                       std::string& error);

// A temporary file a save left behind unrenamed is stale once it is this old: a save takes a
// moment, so a live one's is never that old.
inline constexpr std::int64_t STALE_TEMPORARY_S = 10 * 60;
// Removes from the folder the temporary files that saves of files whose names `ours` takes
// left when their process was killed between writing and renaming: those of this player that
// no save holds and that were last written STALE_TEMPORARY_S ago or more. (replace_file removes
// its own file's at once; a folder of files that each get a new name needs this.)
void remove_stale_temporaries(const std::filesystem::path& folder,
                              const std::function<bool(const std::string& name)>& ours);

// Held while it lives: another process's lock of the same file (another copy of the program)
// waits until this one lets go, so that each reads, changes and replaces the file as the other
// left it: two copies that quit at once each remember what they changed. Only those that lock
// the file wait (a player's editor does not). Where a file cannot be locked (no file, a file
// system without locks) none is held, as though no one else saved it meanwhile.
class UpdateLock {
  public:
    explicit UpdateLock(const std::filesystem::path& file);
    ~UpdateLock();
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

  private:
    std::intptr_t held_ = -1; // the system's handle of what is locked
};

// A fault the system reports, in words: "permission denied", "the disk is full".
std::string fault_words(int code);
// The fault the C library's last failed call reported (a stream's write, a file's opening),
// for fault_words; a failure that named none counts as the disk's. forget_fault() before the
// call, so that an earlier one is not taken for it.
int last_fault();
void forget_fault();
// Why a file could not be opened for reading, from the fault the C library reported.
OpenFault open_fault(int code);
// The fault is that a file of that name was there already (open_new_file's).
bool is_name_taken(int code);

// An environment variable's value, if it is set.
std::optional<std::string> environment(const char* name);

// --- Libraries loaded when first needed ---

// The file of one of the system's libraries by its name and major version, as the system names
// it: libavcodec.so.59; avcodec-59.dll on Windows (beside the program, or on its path).
std::string library_file(const std::string& name, int major);
// Loads it, once for the process (a second load gives the same); null when it cannot be.
void* load_library(const std::string& name, int major);
// A function of a library loaded; null when it has none of that name.
void* library_function(void* library, const char* name);

// --- Signals that ask the process to end ---

// A signal heard: its name ("SIGHUP"), what it means in words, and the exit code that says the
// process ended because of it (128 and its number, as a shell reports a process it ended).
struct EndSignal {
    std::string name, meaning;
    int exit_code;
    // Heard on the thread that made the windows, among their messages, and the process is ended
    // by the system as soon as heard returns (Windows' logoff and shutdown): heard ends it there.
    bool ended_on_return = false;
};
// From now on a hangup (SIGHUP: the terminal or the session went) and a quit (SIGQUIT) no
// longer end the process at once: heard is called instead, on a thread of its own, for each
// one that arrives, and the process ends when heard has it end. A signal the process was started
// ignoring (nohup's hangup, a shell's quit for a command in the background) stays ignored. On
// Windows they are the console's close, logoff and shutdown, and the session's end as told to
// the windows of the thread that calls this. Once in a process; in the browser there are no
// signals and it does nothing.
void on_end_signals(std::function<void(const EndSignal&)> heard);

} // namespace platform
