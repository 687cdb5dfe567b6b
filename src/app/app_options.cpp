/*
 * Reads the command line in one left-to-right pass into an AppOptions, then checks the
 * combinations that no single option can judge on its own. The first problem met ends the parse,
 * and the options read so far are dropped with it. A help request also ends in nullopt but with an
 * empty `error`, so that text is what separates it from a mistake. Paths are stored as typed;
 * nothing here opens them.
 */
#include "app/app_options.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace kestra::app {

namespace {
// Ten years of play days: more is a typo, and would run for hours.
constexpr long kMaxSimulateDays = 3650;
}  // namespace

// String literals joined into one static text: the caller may keep the pointer and must not free
// it.
const char* UsageText() {
    return "usage: kestra-farm [--save PATH] [--data DIR] [--host sim] [--seed N] [--lang "
           "zh|en|vi] "
           "[--verbose] [--stats]\n"
           "       kestra-farm --headless [--script FILE] [--save PATH] [--seed N] [--speed max]\n"
           "       kestra-farm --print-save [--save PATH]\n"
           "       kestra-farm --simulate DAYS [--seed N] [--out DIR] [--data DIR]\n"
           "  --simulate      a bot plays DAYS play days of short sessions and writes the\n"
           "                  economy's tables and curves into DIR (default ./simulation)\n"
           "  --restore-save  plays on from the last good copy of a damaged save (kept at every\n"
           "                  clean close as PATH.last-good)\n";
}

// On success `error` keeps whatever the caller had in it, so test the returned optional and not
// the text. A repeated option overwrites the earlier value: "--seed 1 --seed 2" gives 2.
std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error) {
    AppOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves `i` onto it, so the loop does
        // not read it again as an option: "--save --stats" sets the path to "--stats" and leaves
        // stats off. On null, `error` is already filled.
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--print-save") {
            o.printSave = true;
        } else if (arg == "--restore-save") {
            o.restoreSave = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--stats") {
            o.stats = true;
        } else if (arg == "--save") {
            const char* v = value("--save");
            if (v == nullptr) return std::nullopt;
            o.savePath = v;
        } else if (arg == "--data") {
            const char* v = value("--data");
            if (v == nullptr) return std::nullopt;
            o.dataDir = v;
        } else if (arg == "--script") {
            const char* v = value("--script");
            if (v == nullptr) return std::nullopt;
            o.script = v;
        } else if (arg == "--host") {
            const char* v = value("--host");
            if (v == nullptr) return std::nullopt;
            if (std::strcmp(v, "sim") != 0) {
                error = "--host takes \"sim\"";
                return std::nullopt;
            }
            o.host = v;
        } else if (arg == "--lang") {
            const char* v = value("--lang");
            if (v == nullptr) return std::nullopt;
            // An empty value is refused too, which leaves "" in `language` to mean that the option
            // was not given.
            if (std::strcmp(v, "zh") != 0 && std::strcmp(v, "en") != 0 &&
                std::strcmp(v, "vi") != 0) {
                error = "--lang takes \"zh\", \"en\" or \"vi\"";
                return std::nullopt;
            }
            o.language = v;
        } else if (arg == "--speed") {
            const char* v = value("--speed");
            if (v == nullptr) return std::nullopt;
            if (std::strcmp(v, "max") != 0) {
                error = "--speed takes \"max\"";
                return std::nullopt;
            }
            o.speedMax = true;
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            if (v == nullptr) return std::nullopt;
            char* end = nullptr;
            const unsigned long long n = std::strtoull(v, &end, 10);
            // `end == v` catches text without a number, the second test catches leftovers: "12x"
            // stops at the x.
            if (end == v || *end != '\0') {
                error = "--seed takes a whole number";
                return std::nullopt;
            }
            o.seed = n;
        } else if (arg == "--simulate") {
            const char* v = value("--simulate");
            if (v == nullptr) return std::nullopt;
            char* end = nullptr;
            const long n = std::strtol(v, &end, 10);
            // A number too big for long comes back from strtol as its largest or smallest value,
            // both outside 1 to 3650, so the range test covers overflow and the cast to int loses
            // nothing.
            if (end == v || *end != '\0' || n < 1 || n > kMaxSimulateDays) {
                error = "--simulate takes a number of play days from 1 to " +
                        std::to_string(kMaxSimulateDays) + ", not \"" + v + "\"";
                return std::nullopt;
            }
            o.simulateDays = static_cast<int>(n);
        } else if (arg == "--out") {
            const char* v = value("--out");
            if (v == nullptr) return std::nullopt;
            // An empty folder would look like no --out at all to the check after the loop.
            if (*v == '\0') {
                error = "--out needs a folder";
                return std::nullopt;
            }
            o.outDir = v;
        } else if (arg == "--help" || arg == "-h") {
            error = "";
            return std::nullopt;
        } else {
            error = "unknown option " + arg;
            return std::nullopt;
        }
    }
    // Tested only after the loop, so --out may stand before --simulate.
    if (!o.outDir.empty() && !o.simulateDays) {
        error = "--out names the simulator's folder and goes with --simulate DAYS";
        return std::nullopt;
    }
    if (o.simulateDays && (o.headless || !o.script.empty() || o.printSave)) {
        error = "--simulate plays on its own: leave out --headless, --script and --print-save";
        return std::nullopt;
    }
    return o;
}

}  // namespace kestra::app
