// The script language: good lines and the steps they give, bad lines and their exact errors.
#include "app/script/script_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kestra::app {
namespace {

// One valid line and the fields of the single step it must give. Fields the command does not use
// are expected as 0 or empty, so a stray value in them fails too.
struct GoodLine {
    const char* line;
    StepKind kind;
    double number;
    std::string text;
    std::string value;
};

TEST(ScriptParser, GoodLinesGiveTheirSteps) {
    // Cases worth keeping when the table changes: quotes keep spaces and a # ("#1"), while a #
    // inside a word (a#b) starts no comment. An expect value may run over several words without
    // quotes, and quoting it keeps its outer and double spaces. The sign of clock is part of the
    // number, and tabs and a trailing carriage return are dropped.
    const GoodLine cases[] = {
        {"wait 2.5", StepKind::Wait, 2.5, "", ""},
        {"wait 0", StepKind::Wait, 0, "", ""},
        {"frames 10", StepKind::Frames, 10, "", ""},
        {"start", StepKind::Start, 0, "", ""},
        {"walk-to Field_1/Plot_3", StepKind::WalkTo, 0, "Field_1/Plot_3", ""},
        {"walk-to \"Old Barn\"", StepKind::WalkTo, 0, "Old Barn", ""},
        {"walk-out", StepKind::WalkOut, 0, "", ""},
        {"sweep Field_1", StepKind::Sweep, 0, "Field_1", ""},
        {"press BtnStart", StepKind::Press, 0, "BtnStart", ""},
        {"press UIStorageHouse/BtnClose", StepKind::Press, 0, "UIStorageHouse/BtnClose", ""},
        {"act Harvest", StepKind::Act, 0, "Harvest", ""},
        {"tap", StepKind::Tap, 0, "", ""},
        {"clock +3600", StepKind::Clock, 3600, "", ""},
        {"clock -60.5", StepKind::Clock, -60.5, "", ""},
        {"pause", StepKind::Pause, 0, "", ""},
        {"resume", StepKind::Resume, 0, "", ""},
        {"restart", StepKind::Restart, 0, "", ""},
        {"expect IdMissionCurrent 9", StepKind::Expect, 0, "IdMissionCurrent", "9"},
        {"expect Name Old MacDonald", StepKind::Expect, 0, "Name", "Old MacDonald"},
        {"expect Name \"  two  spaces \"", StepKind::Expect, 0, "Name", "  two  spaces "},
        {"expect Sound \"#1\"  # a comment", StepKind::Expect, 0, "Sound", "#1"},
        {"expect-log field saved", StepKind::ExpectLog, 0, "field saved", ""},
        {"expect-log a#b", StepKind::ExpectLog, 0, "a#b", ""},
        {"print Gold", StepKind::Print, 0, "Gold", ""},
        {"shot docs/screenshots/farm.png", StepKind::Shot, 0, "docs/screenshots/farm.png", ""},
        {"  \twait 1\r", StepKind::Wait, 1, "", ""},
        {"wait 1 # the loading screen", StepKind::Wait, 1, "", ""},
    };
    for (const GoodLine& c : cases) {
        // All cases share the assertions below, so the trace is what tells which line failed.
        SCOPED_TRACE(c.line);
        const ParseResult r = ParseScript(c.line);
        // ASSERT and not EXPECT here and on the step count, because reading steps[0] of an empty
        // vector would be undefined.
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(r.steps.size(), 1u);
        const ScriptStep& s = r.steps[0];
        EXPECT_EQ(s.kind, c.kind);
        // Line numbers count from 1, and each case is a one-line script.
        EXPECT_EQ(s.line, 1);
        EXPECT_DOUBLE_EQ(s.number, c.number);
        EXPECT_EQ(s.text, c.text);
        EXPECT_EQ(s.value, c.value);
    }
}

TEST(ScriptParser, TapPointActionAndLineNumbers) {
    const ParseResult r = ParseScript(
        "# header\n"
        "\n"
        "tap 540 960.5\n"
        "   # indented comment\n"
        "act ReduceTimeFruitAds\n"
        "start");
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.steps.size(), 3u);
    EXPECT_EQ(r.steps[0].line, 3);
    // Tells a tap at a point from a bare tap. The x coordinate travels in number, the field that
    // also holds seconds and frame counts, and y has a field of its own.
    EXPECT_TRUE(r.steps[0].hasPoint);
    EXPECT_DOUBLE_EQ(r.steps[0].number, 540);
    EXPECT_DOUBLE_EQ(r.steps[0].y, 960.5);
    EXPECT_EQ(r.steps[1].line, 5);
    // The parser has already turned the name into the enum value, so a misspelt action fails at
    // parsing and not in the middle of a run.
    EXPECT_EQ(r.steps[1].action, AllActionPlayer::ReduceTimeFruitAds);
    EXPECT_EQ(r.steps[2].line, 6);
    EXPECT_EQ(r.steps[2].kind, StepKind::Start);
}

// Named script and not line because a case may span several lines, as the last one in the table
// does.
struct BadLine {
    const char* script;
    const char* error;
};

TEST(ScriptParser, BadLinesNameTheLineAndWhy) {
    // The texts are compared whole, so rewording a message means changing it here. Commands and
    // actions are case-sensitive, and a quoted command is unknown even if spelt right. For wait,
    // nan and 0x10 are no numbers at all, while 1e9 is read as one and fails on its range. The two
    // act errors list the accepted names, so a new action belongs in both.
    const BadLine cases[] = {
        {"jump 3", "script line 1: unknown command \"jump\""},
        {"Wait 3", "script line 1: unknown command \"Wait\""},
        {"\"wait\" 3", "script line 1: unknown command \"wait\""},
        {"wait", "script line 1: wait needs SECONDS"},
        {"wait 1 2", "script line 1: wait takes one argument"},
        {"wait soon", "script line 1: wait: \"soon\" is not a number of seconds"},
        {"wait nan", "script line 1: wait: \"nan\" is not a number of seconds"},
        {"wait 0x10", "script line 1: wait: \"0x10\" is not a number of seconds"},
        {"wait -1", "script line 1: wait: seconds must be between 0 and 864000"},
        {"wait 1e9", "script line 1: wait: seconds must be between 0 and 864000"},
        {"frames", "script line 1: frames needs N"},
        {"frames 1.5", "script line 1: frames: \"1.5\" is not a whole number of frames"},
        {"frames -2", "script line 1: frames: N must be between 0 and 50000000"},
        {"start now", "script line 1: start takes no arguments"},
        {"walk-out x", "script line 1: walk-out takes no arguments"},
        {"pause 1", "script line 1: pause takes no arguments"},
        {"resume 1", "script line 1: resume takes no arguments"},
        {"restart 1", "script line 1: restart takes no arguments"},
        {"walk-to", "script line 1: walk-to needs PATH"},
        {"walk-to a b", "script line 1: walk-to takes one argument"},
        {"walk-to a//b", "script line 1: walk-to: \"a//b\" is not an object path"},
        {"sweep /Field", "script line 1: sweep: \"/Field\" is not an object path"},
        {"press", "script line 1: press needs NAME"},
        {"press \"\"", "script line 1: press: \"\" is not a button name"},
        {"act", "script line 1: act needs ACTION"},
        {"act harvest",
         "script line 1: act: unknown action \"harvest\" (one of Seed, Water, Harvest, "
         "HarvestAds, AnimalEat, AnimalHarvest, ReduceTimeAnimalGem, ReduceTimeAnimalAds, "
         "HarvestTree, ReduceTimeFruitGem, ReduceTimeFruitAds)"},
        {"act None",
         "script line 1: act: unknown action \"None\" (one of Seed, Water, Harvest, "
         "HarvestAds, AnimalEat, AnimalHarvest, ReduceTimeAnimalGem, ReduceTimeAnimalAds, "
         "HarvestTree, ReduceTimeFruitGem, ReduceTimeFruitAds)"},
        {"tap 1", "script line 1: tap takes no arguments or X Y"},
        {"tap 1 2 3", "script line 1: tap takes no arguments or X Y"},
        {"tap x 2", "script line 1: tap: \"x\" is not a screen coordinate"},
        {"tap 1 1e6", "script line 1: tap: \"1e6\" is not a screen coordinate"},
        {"clock", "script line 1: clock needs +SECONDS or -SECONDS"},
        {"clock 60", "script line 1: clock: \"60\" needs a sign (+SECONDS or -SECONDS)"},
        {"clock +", "script line 1: clock: \"+\" is not a number of seconds"},
        {"clock +-5", "script line 1: clock: \"+-5\" is not a number of seconds"},
        {"clock +1e10", "script line 1: clock: seconds must be at most 3153600000"},
        {"expect", "script line 1: expect needs KEY VALUE"},
        {"expect Gold", "script line 1: expect needs a VALUE after the key"},
        {"expect \"\" 1", "script line 1: expect: the key is empty"},
        {"expect Name \"a\" b", "script line 1: a quoted text must stand alone"},
        {"expect-log", "script line 1: expect-log needs TEXT"},
        {"expect-log \"\"", "script line 1: expect-log: the text is empty"},
        {"print", "script line 1: print needs KEY"},
        {"print a b", "script line 1: print takes one argument"},
        {"shot", "script line 1: shot needs FILE.png"},
        {"shot a.jpg", "script line 1: shot: \"a.jpg\" is not a .png file"},
        {"shot .png", "script line 1: shot: \".png\" is not a .png file"},
        {"press \"BtnStart", "script line 1: unterminated quote"},
        {"press \"Btn\"Start", "script line 1: a closing quote must end the word"},
        {"wait\x01 1", "script line 1: control character in the line"},
        {"start\n\nwait 1\nfly", "script line 4: unknown command \"fly\""},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.script);
        const ParseResult r = ParseScript(c.script);
        EXPECT_EQ(r.error, c.error);
        // One bad line discards the whole script: the last case has a good start and wait before
        // fly, yet no step comes back.
        EXPECT_TRUE(r.steps.empty());
    }
    // A NUL byte inside a line is refused like any other control character.
    const ParseResult nul = ParseScript(std::string_view("start\nwait\0 1", 13));
    EXPECT_EQ(nul.error, "script line 2: control character in the line");
}

TEST(ScriptParser, ErrorTextsCutLongInput) {
    const std::string word(500, 'x');
    const ParseResult r = ParseScript(word);
    // Of the 500 characters the message quotes the first 60 and then three dots, so one huge word
    // cannot flood the output.
    EXPECT_EQ(r.error, "script line 1: unknown command \"" + std::string(60, 'x') + "...\"");
}

TEST(ScriptParser, BlankAndCommentOnlyScriptsHaveNoSteps) {
    // An empty script is valid, not an error. The last two texts use carriage returns and tabs,
    // which must count as blank too.
    for (const char* text : {"", "\n\n\n", "# only\n   # comments\r\n", "\t \r\n"}) {
        const ParseResult r = ParseScript(text);
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(r.steps.empty());
    }
}

// Random bytes and mangled good scripts: the parser answers every one without crashing, and
// either gives steps or one error line naming a line of the input.
TEST(ScriptParser, SurvivesArbitraryInput) {
    // Covers several kinds of argument (path, action, key and value, signed number, point, quoted
    // text, file name), so that the damage done below can reach different checks.
    const std::string good =
        "start\nwalk-to Field_1/Plot_3\nact Harvest\nexpect Gold 400\nclock +60\ntap 1 2\n"
        "expect-log \"a b\"\nshot x.png\n";
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    // Even rounds use up to 199 random bytes, which seldom form a command; odd rounds damage the
    // good script, which gets further into the argument checks. That makes 1000 rounds of each.
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        if (round % 2 == 0) {
            const size_t n = rng() % 200;
            for (size_t i = 0; i < n; ++i)
                text.push_back(static_cast<char>(rng() % 256));
        } else {
            // Bytes are overwritten in place, so the length stays the same. A position may be
            // drawn twice, so at most five bytes differ.
            text = good;
            for (int k = 0; k < 5; ++k)
                text[rng() % text.size()] = static_cast<char>(rng() % 256);
        }
        const ParseResult r = ParseScript(text);
        if (!r.ok()) {
            // Searching backwards from position 0 can match only at the very start, so this tests
            // the prefix: 0 on a match, npos otherwise.
            EXPECT_EQ(r.error.rfind("script line ", 0), 0u) << r.error;
            EXPECT_TRUE(r.steps.empty());
        }
        // A loose upper bound that holds for any input, since a step needs at least one byte of
        // text.
        EXPECT_LE(r.steps.size(), text.size());
    }
}

}  // namespace
}  // namespace kestra::app
