#include "hosts/desktop/options.hpp"

#include "hosts/core/host_keys.hpp"
#include "platform/platform.hpp"
#include "text/ascii.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <string_view>

#ifndef ORCHARD_VERSION
#define ORCHARD_VERSION "0"
#endif

namespace desktop {

namespace {

// A check of a value as the settings file reads it, with what the setting takes.
CLI::Validator taking(const core::SettingRow& row) {
    return CLI::Validator(
        [&row](std::string& value) {
            Settings scratch;
            return row.read(value, scratch) ? std::string() : std::string("takes ") + row.takes;
        },
        "");
}

// A path in the home folder as "~/...", as a player would write it.
std::string as_written(const std::filesystem::path& file) {
    const std::string home = platform::home_folder().string(), path = file.string();
    if (home.empty() || home == "/" || path.rfind(home + "/", 0) != 0) return path;
    return "~" + path.substr(home.size());
}

// The window's keys, one a line, their descriptions in a column.
std::string host_keys_help() {
    std::string help = "Keys of the window (the game never sees them):\n";
    for (const core::HostKeyHelp& key : core::HOST_KEYS_HELP) {
        const std::string keys = key.keys;
        help += "  " + keys + std::string(keys.size() < 17 ? 17 - keys.size() : 1, ' ') + key.does +
                "\n";
    }
    return help;
}

std::string settings_footer(const std::filesystem::path& file) {
    // Each place the system's settings folder may be, with the file in it, in the system's own
    // separators ("%APPDATA%\Orchard\orchard.ini" on Windows).
    std::string places;
    for (const std::string& folder : platform::settings_folder_names())
        places += ", else " + settings_file_in(folder).string();
    return "\n" + host_keys_help() + "\nThe settings file of this run: " +
           (file.empty() ? std::string("none (no home folder)") : as_written(file)) +
           "\n\nIt is the FILE --config names" + places +
           ", and holds the settings under the options' names; an option given here counts for "
           "this run only.";
}

// The line for an option given no value, in our words: which option, and what it takes.
std::string lacks_a_value(const std::string& program, const std::string& option,
                          const std::string& takes) {
    return program + ": --" + option + " needs a value: " + takes + " (see " + program +
           " --help)\n";
}

std::string config_lacks_a_file(const std::string& program) {
    return program + ": --config needs a FILE (see " + program + " --help)\n";
}

// The options that are no setting, which take a value each: what they take.
constexpr std::string_view REPLAY_TAKES = "FILE|best", REPLAY_SPEED_TAKES = "1, 2, 4 or 8";

// "--replay-speed 8" (or "08", a number being read as the settings file reads numbers): the
// speed, or nothing when it is none of 1, 2, 4 and 8.
std::optional<int> replay_speed_from(std::string_view text) {
    int speed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), speed);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (speed != 1 && speed != 2 && speed != 4 && speed != 8) return std::nullopt;
    return speed;
}

// The line for an option that is no setting given no value.
std::string lacks(const std::string& program, std::string_view option) {
    if (text::same_ignoring_case(option, "config")) return config_lacks_a_file(program);
    return lacks_a_value(program, std::string(option),
                         std::string(text::same_ignoring_case(option, "replay")
                                         ? REPLAY_TAKES
                                         : REPLAY_SPEED_TAKES));
}

std::string what_it_takes(const core::SettingRow& row) {
    const std::string takes = row.takes;
    return takes.rfind(row.value_name, 0) == 0 ? takes : row.value_name + (", " + takes);
}

// "--volume=", with nothing after the "=": as much a missing value as "--volume" last. Gives
// the line that says so, or "" when every value is there.
std::string value_left_empty(int argc, const char* const* argv, const std::string& program) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") break;
        if (word.size() < 4 || word.substr(0, 2) != "--" || word.back() != '=') continue;
        const std::string name(word.substr(2, word.size() - 3));
        if (const core::SettingRow* row = core::find_setting(name))
            return lacks_a_value(program, row->name, what_it_takes(*row));
        for (const char* option : {"config", "replay", "replay-speed"})
            if (text::same_ignoring_case(name, option)) return lacks(program, option);
    }
    return {};
}

// The line for words the options do not know: an option of no such name, or a word that is
// no option at all.
std::string not_an_option(const std::string& program, const std::vector<std::string>& words) {
    // "--" ends the options: what follows it is no option, whatever it looks like, and the
    // program takes nothing else.
    const bool after_the_end = words.size() > 1 && words.front() == "--";
    const std::string word = words.empty() ? std::string() : words[after_the_end ? 1 : 0];
    return program + ": " +
           (after_the_end ? "\"" + word + "\" follows \"--\", after which nothing is an option"
            : word.rfind('-', 0) == 0
                ? "no option is called " + word
                : "\"" + word + "\" is not an option: options begin with --") +
           " (see " + program + " --help)\n";
}

// The command line's options, as CLI11 reads them.
struct CommandLine {
    CLI::App app;
    std::vector<std::pair<const core::SettingRow*, CLI::Option*>> settings;
    CLI::Option* config = nullptr;
    CLI::Option* replay = nullptr;
    CLI::Option* replay_speed = nullptr;
    explicit CommandLine(const std::string& program)
        : app("Orchard: steer the bucket with the mouse and catch the falling apples.", program) {}
};

// What a parse says instead of a run: the exit code, and what to print where.
int said(std::string text, bool on_stderr, int exit_code, std::string& output, bool& to_stderr) {
    output = std::move(text);
    to_stderr = on_stderr;
    return exit_code;
}

int refused(std::string line, std::string& output, bool& to_stderr) {
    return said(std::move(line), true, 2, output, to_stderr);
}

// The value an option was given last; "" for none.
std::string last_value(const CLI::Option* option) {
    return option->count() == 0 || option->results().empty() ? std::string()
                                                             : option->results().back();
}

void add_help_and_version(CLI::App& app, const std::string& program) {
    // Options begin with "--" on every system: on Windows, too, "/folder" is a value (a path from
    // the drive's root), not an option of Windows' own style.
    app.allow_windows_style_options(false);
    // --help and --version are read in any case, as every other option is.
    app.set_help_flag("-h,--help", "Print this help message and exit")->ignore_case();
    app.set_version_flag("--version", std::string(program) + " " + ORCHARD_VERSION)->ignore_case();
}

// An option for each setting, under the setting's name, checked as the settings file reads it.
void add_settings(CommandLine& line) {
    for (const core::SettingRow& row : core::setting_rows()) {
        CLI::Option* option = line.app.add_option(std::string("--") + row.name);
        const bool is_switch = row.kind == core::SettingKind::SWITCH;
        std::string help = row.help;
        help[0] = char(help[0] >= 'a' && help[0] <= 'z' ? help[0] - 32 : help[0]);
        option->description(help + " (default " + core::default_words(row) + ")")
            ->type_name(is_switch ? std::string("[=true|false]") : std::string(row.value_name))
            ->expected(0, 1) // a missing value is said in our words
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
            ->ignore_case() // as the settings file reads names
            ->check(taking(row));
        line.settings.emplace_back(&row, option);
    }
}

// The options that are no setting: the settings file, and a replay at its speed.
void add_config_and_replay(CommandLine& line) {
    line.config = line.app.add_option("--config")
                      ->description("Read the settings from FILE and remember them there")
                      ->type_name("FILE")
                      ->ignore_case()
                      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    line.replay =
        line.app.add_option("--replay")
            ->description("Play the game a replay file holds (best: your best game) at its own "
                          "pace, then play on from its end")
            ->type_name(std::string(REPLAY_TAKES))
            ->expected(0, 1) // a missing value is said in our words
            ->ignore_case()
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    line.replay_speed =
        line.app.add_option("--replay-speed")
            ->description("How many times its own pace a replay plays at (default 1)")
            ->type_name("1|2|4|8")
            ->expected(0, 1)
            ->check(CLI::Validator(
                [](std::string& value) {
                    return value.empty() || replay_speed_from(value)
                               ? std::string()
                               : "takes " + std::string(REPLAY_SPEED_TAKES);
                },
                ""))
            ->ignore_case()
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

std::filesystem::path config_given(const CommandLine& line) {
    const std::string file = last_value(line.config);
    return file.empty() ? std::filesystem::path() : platform::path_of(file);
}

// Reads the words: -1 when they are options to take, else the exit code, with the help, the
// version or the line that says what is wrong.
int parse(CommandLine& line, int argc, const char* const* argv, const std::string& program,
          Options& options, std::string& output, bool& to_stderr) {
    try {
        line.app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        options.config = config_given(line);
        line.app.footer(settings_footer(settings_file_for(options)));
        return said(line.app.help(), false, 0, output, to_stderr);
    } catch (const CLI::CallForVersion& e) {
        std::ostringstream out, err;
        line.app.exit(e, out, err);
        return said(out.str(), false, 0, output, to_stderr);
    } catch (const CLI::ArgumentMismatch&) {
        return refused(config_lacks_a_file(program), output, to_stderr);
    } catch (const CLI::ExtrasError&) {
        return refused(not_an_option(program, line.app.remaining()), output, to_stderr);
    } catch (const CLI::ParseError& e) {
        return refused(program + ": " + e.what() + " (see " + program + " --help)\n", output,
                       to_stderr);
    }
    return -1;
}

// Each setting given, a switch given no value being on; "" when all have one, else the line
// for the first that has none.
std::string take_settings(const CommandLine& line, const std::string& program, Options& options) {
    for (const auto& [row, option] : line.settings) {
        if (option->count() == 0) continue;
        const std::string value = last_value(option);
        if (!value.empty())
            options.given.emplace_back(row, value);
        else if (row->kind == core::SettingKind::SWITCH)
            options.given.emplace_back(row, "true");
        else
            return lacks_a_value(program, row->name, what_it_takes(*row));
    }
    return {};
}

// The settings file and the replay at its speed; "" when each given has its value, else the
// line for the first that has none.
std::string take_config_and_replay(const CommandLine& line, const std::string& program,
                                   Options& options) {
    options.config = config_given(line);
    // "--config --mute": the next option is no file (a file whose name begins with "-" is
    // given as ./-name).
    if (line.config->count() > 0 && (options.config.empty() || options.config.string()[0] == '-'))
        return config_lacks_a_file(program);
    // "--replay ''" is as much a missing value as "--replay" last.
    for (const auto& [option, name] :
         {std::pair(line.replay, "replay"), {line.replay_speed, "replay-speed"}}) {
        if (option->count() == 0) continue;
        const std::string value = last_value(option);
        if (value.empty()) return lacks(program, name);
        if (option == line.replay)
            options.replay = value;
        else
            options.replay_speed = *replay_speed_from(value);
    }
    return {};
}

} // namespace

int parse_options(int argc, const char* const* argv, const std::string& program, Options& options,
                  std::string& output, bool& to_stderr) {
    CommandLine line(program);
    add_help_and_version(line.app, program);
    add_settings(line);
    add_config_and_replay(line);
    if (std::string empty = value_left_empty(argc, argv, program); !empty.empty())
        return refused(std::move(empty), output, to_stderr);
    if (const int exit_code = parse(line, argc, argv, program, options, output, to_stderr);
        exit_code >= 0)
        return exit_code;
    std::string fault = take_settings(line, program, options);
    if (fault.empty()) fault = take_config_and_replay(line, program, options);
    return fault.empty() ? -1 : refused(std::move(fault), output, to_stderr);
}

std::filesystem::path settings_file_for(const Options& options) {
    return options.config.empty() ? settings_path() : platform::from_start_folder(options.config);
}

Settings with_options(Settings settings, const Options& options) {
    for (const auto& [row, value] : options.given) row->read(value, settings);
    return settings;
}

} // namespace desktop
