/*
 * Plays whole headless runs of the game and checks in which order start-up happens: loading,
 * consent, ads, connection alert, push messages and review. Each test makes a fresh folder, may
 * write a script into it, starts the game through RunBeamrun and then reads the exit code, the
 * output and, for runs that succeed, the event file. The helpers turn events into frame numbers,
 * and the tests compare those numbers. A missing event gives -1, so "greater than" a real frame
 * also proves that the event happened.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app_lib/RunBinary.h"

namespace {

using testing_app::FreshDir;
using testing_app::ReadFile;
using testing_app::RunBeamrun;

std::vector<nlohmann::json> Events(const std::string& text) {
    return testing_app::EventLines(text);
}

// The frame of the first event matching `kind` and, when given, one field's value; -1 if none.
long FirstFrame(const std::vector<nlohmann::json>& events, const std::string& kind,
                const std::string& field = {}, const nlohmann::json& value = {}) {
    // Events are searched in file order, so the first match is the earliest. The events are const,
    // and nlohmann's const operator[] requires the key to exist: only ask for a field that the
    // events of this kind carry.
    for (const auto& e : events)
        if (e["kind"] == kind && (field.empty() || e[field] == value)) return e["frame"];
    // Zero could not mean "none", as frame 0 is a real frame: the loading scene is expected there.
    return -1;
}

// Parses the last non-empty line of the output. For "log\n{}\n" the last character that is not a
// newline is the closing brace, and the newline before it is at index 3, so parsing starts at 4.
// Output of a single line has no such newline and is parsed from 0. Empty output makes the parser
// throw.
nlohmann::json Summary(const std::string& out) {
    const auto end = out.find_last_not_of('\n');
    const auto start = out.rfind('\n', end);
    return nlohmann::json::parse(out.substr(start == std::string::npos ? 0 : start + 1));
}

// The frame of the first ad event of any kind, or of `what` when given; -1 if none.
long FirstAd(const std::vector<nlohmann::json>& events, const std::string& what = {}) {
    // An empty field name makes FirstFrame match on the kind alone.
    return FirstFrame(events, "ad", what.empty() ? std::string() : "what", what);
}

// Start-up as a player who must answer meets it: the consent form first, over
// the loading screen, with no ad requested before the answer and no app-open
// ad after it; then runs; three runs reach the review prompt, whose failing
// review opens the store page.
TEST(Startup, LoadingSceneAsksConsentFirstThenRunsToTheReviewPrompt) {
    const auto dir = FreshDir("startup_flow");
    const auto o = RunBeamrun(
        {"--headless", "--autoplay", "--runs", "3", "--consent", "required", "--review", "error",
         "--save-dir", dir.string(), "--events", (dir / "events.jsonl").string()},
        dir);
    // Fatal, with the game's error output shown, since the event checks mean little after a failed
    // run.
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(Summary(o.out)["runs"], 3);
    const auto events = Events(ReadFile(dir / "events.jsonl"));

    const long loading = FirstFrame(events, "scene", "index", 0);
    const long game = FirstFrame(events, "scene", "index", 1);
    const long form = FirstFrame(events, "consent", "what", "form");
    const long accepted = FirstFrame(events, "consent", "what", "accepted");
    const long run = FirstFrame(events, "state", "value", "InGame");
    EXPECT_EQ(loading, 0);
    ASSERT_GT(form, loading);
    // The form's frame is already known to be above 0, so this also fails if the game scene was
    // never reached and its frame is -1.
    EXPECT_LT(form, game) << "the form is the first thing the player meets";
    EXPECT_GT(accepted, form);
    // The first ad event of any sort is compared, not just the first ad shown, so a request made
    // while the form is open fails here too.
    EXPECT_GT(FirstAd(events), accepted) << "nothing is requested before the answer";
    EXPECT_GT(FirstAd(events, "shown"), accepted);
    // Looks through the whole run rather than at the first match, because the ad must not appear
    // later either.
    for (const auto& e : events)
        EXPECT_FALSE(e["kind"] == "ad" && e["format"] == "app-open" && e["what"] == "shown")
            << "the app-open ad of a start that asked for consent is skipped: " << e.dump();
    EXPECT_GT(run, game);
    EXPECT_EQ(FirstFrame(events, "analytics", "name", "Analytics test") > 0, true);
    EXPECT_GT(FirstFrame(events, "push", "what", "token"), 0);

    const long review = FirstFrame(events, "review", "what", "launch");
    ASSERT_GT(review, 0);
    // Matches any url event; the loop below then checks the address of each one. The page must
    // open in a later frame than the review launch.
    const long url = FirstFrame(events, "url");
    ASSERT_GT(url, review);
    for (const auto& e : events) {
        if (e["kind"] == "url") {
            EXPECT_EQ(e["url"], "https://store.example.com/apps/details?id=com.beamrun.game");
        }
    }
}

TEST(Startup, OfflineTheGameWaitsBehindTheAlertUntilTheConnectionReturns) {
    const auto dir = FreshDir("startup_offline");
    // The stream is a temporary, closed at the end of this statement, so the script is completely
    // written before the game starts.
    std::ofstream(dir / "script.jsonl") << "{\"frame\": 700, \"online\": true}\n";
    const auto o = RunBeamrun({"--headless", "--autoplay", "--runs", "1", "--offline", "--script",
                               (dir / "script.jsonl").string(), "--save-dir", dir.string(),
                               "--events", (dir / "events.jsonl").string()},
                              dir);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(Summary(o.out)["runs"], 1);
    const auto events = Events(ReadFile(dir / "events.jsonl"));
    // The alert and the stopped clock are both due at frame 1, and both must be undone at frame
    // 700, the very frame in which the script restores the connection.
    EXPECT_EQ(FirstFrame(events, "alert", "shown", true), 1);
    EXPECT_EQ(FirstFrame(events, "timescale", "value", 0.0), 1);
    EXPECT_GT(FirstFrame(events, "scene", "index", 1), 0) << "loading runs on unscaled time";
    EXPECT_EQ(FirstFrame(events, "alert", "shown", false), 700);
    EXPECT_EQ(FirstFrame(events, "timescale", "value", 1.0), 700);
    EXPECT_GT(FirstFrame(events, "state", "value", "InGame"), 700) << "no run progress offline";
    EXPECT_GT(FirstFrame(events, "consent"), 700) << "consent is gathered once online";
    EXPECT_GT(FirstAd(events, "loaded"), 700) << "nothing fills offline";
    EXPECT_GT(FirstAd(events, "shown"), 700);
    EXPECT_GT(FirstFrame(events, "click", "target", "ConnectionRetryButton"), 1)
        << "the bot checks again while it waits";
    // The first frame ran before the watcher froze the clock; none after it moves it.
    for (const auto& e : events) {
        // Frame 0 moves the clock by one step of 1/60 s, and the time must then stay there through
        // frame 700 inclusive. The comparison is exact, so the expected value is computed in float
        // and then widened; 1.0 / 60.0 in double would differ in its last digits.
        if (e["frame"] >= 1 && e["frame"] <= 700) {
            EXPECT_EQ(e["t"].get<double>(), double(1.0f / 60.0f)) << e.dump();
        }
    }
}

TEST(Startup, AScriptAnswersTheFormAndPushMessagesArriveWithoutTheToken) {
    const auto dir = FreshDir("startup_script");
    // The form is up over the loading screen from frame 31 or so.
    std::ofstream(dir / "script.jsonl")
        << "{\"frame\": 100, \"click\": \"ConsentDeclineButton\"}\n"
           "{\"frame\": 350, \"push\": {\"from\": \"news\", \"title\": \"Hi\", \"body\": "
           "\"New\"}}\n"
           "{\"frame\": 360, \"push\": {\"from\": \"sync\"}}\n"
           "{\"frame\": 370, \"consent\": \"form-error\"}\n"
           "{\"frame\": 380, \"click\": \"PrivacyOptionsButton\"}\n";
    // There is no --autoplay here, so the script's own click has to answer the form. The 450
    // frames leave 70 after its last line, at 380, for the failing form to report.
    const auto o = RunBeamrun(
        {"--headless", "--frames", "450", "--consent", "required", "--save-dir", dir.string(),
         "--script", (dir / "script.jsonl").string(), "--events", (dir / "events.jsonl").string()},
        dir);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const std::string text = ReadFile(dir / "events.jsonl");
    const auto events = Events(text);
    const long declined = FirstFrame(events, "consent", "what", "declined");
    // Needed before the equality below: if neither event happened, both sides would be -1 and
    // would compare equal.
    ASSERT_GT(declined, 0) << "the form was answered";
    EXPECT_EQ(declined, FirstFrame(events, "click", "target", "ConsentDeclineButton"));
    int messages = 0, logged = 0;
    for (const auto& e : events) {
        if (e["kind"] == "push" && e["what"] == "message") ++messages;
        // Both pushes raise a message event, but only the one with a title and body is expected to
        // write a "From: " log line, hence two messages and one logged.
        if (e["kind"] == "log" && e["text"].get<std::string>().find("From: ") != std::string::npos)
            ++logged;
    }
    EXPECT_EQ(messages, 2);
    EXPECT_EQ(logged, 1) << "a data-only message is not logged";
    EXPECT_NE(text.find("From: news, Title: Hi, Text: New"), std::string::npos);
    const long options = FirstFrame(events, "click", "target", "PrivacyOptionsButton");
    ASSERT_GT(options, 0) << "the privacy options button is usable once consent is required";
    // The script switches consent to "form-error" at frame 370, before the click at 380, so it is
    // the form opened by that click which fails.
    EXPECT_GT(FirstFrame(events, "consent", "what", "error"), options) << "its form failed";
}

TEST(Startup, TheSettingsPrivacyRowOpensTheOptionsFormAndResetsConsent) {
    const auto dir = FreshDir("startup_settings_privacy");
    // The form is answered twice: at frame 100 for start-up, and at 400 after the settings row has
    // opened it again. Reset comes last, at 410, inside the 430 frames of the run.
    std::ofstream(dir / "script.jsonl")
        << "{\"frame\": 100, \"click\": \"ConsentAcceptButton\"}\n"
           "{\"frame\": 350, \"click\": \"SettingsTabButton\"}\n"
           "{\"frame\": 360, \"click\": \"SettingsPrivacyButton\"}\n"
           "{\"frame\": 400, \"click\": \"ConsentAcceptButton\"}\n"
           "{\"frame\": 410, \"click\": \"SettingsResetConsentButton\"}\n";
    const auto o = RunBeamrun(
        {"--headless", "--frames", "430", "--consent", "required", "--save-dir", dir.string(),
         "--script", (dir / "script.jsonl").string(), "--events", (dir / "events.jsonl").string()},
        dir);
    ASSERT_EQ(o.exitCode, 0) << o.err;
    const auto events = Events(ReadFile(dir / "events.jsonl"));
    const long options = FirstFrame(events, "click", "target", "SettingsPrivacyButton");
    ASSERT_GT(options, 0) << "the settings' privacy button was pressed";
    // The options form must be reported in a later frame than the click, whereas the reset below
    // is expected in the same frame as its click.
    EXPECT_GT(FirstFrame(events, "consent", "what", "privacy-options"), options);
    const long reset = FirstFrame(events, "click", "target", "SettingsResetConsentButton");
    // As with the declined form, this rules out two missing events passing as equal.
    ASSERT_GT(reset, 0);
    EXPECT_EQ(FirstFrame(events, "consent", "what", "reset"), reset);
}

TEST(Startup, UnknownServiceModesStopWithAnError) {
    const auto dir = FreshDir("startup_modes");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    // Both lines are valid JSON with a known action; only the value is wrong, so it is the check
    // of the value that has to refuse them.
    std::ofstream(dir / "consent.jsonl") << "{\"frame\": 1, \"consent\": \"maybe\"}\n";
    std::ofstream(dir / "push.jsonl") << "{\"frame\": 1, \"push\": {\"from\": 3}}\n";
    const Case cases[] = {
        {{"--consent", "maybe"}, "--consent"},
        {{"--analytics", "sometimes"}, "--analytics"},
        {{"--review", "later"}, "--review"},
        {{"--review"}, "--review needs a mode"},
        {{"--script", (dir / "consent.jsonl").string()}, "script line 1: unknown consent mode"},
        {{"--script", (dir / "push.jsonl").string()}, "script line 1: \"push\" \"from\""},
    };
    for (const Case& c : cases) {
        // The shared arguments come first so that a case's own end the command line. That is what
        // leaves the bare "--review" without a value.
        std::vector<std::string> args{"--headless", "--frames", "5", "--save-dir", dir.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto o = RunBeamrun(args, dir);
        // Exit code 2 is expected for a bad option and a bad script alike; the text on the error
        // output tells them apart.
        EXPECT_EQ(o.exitCode, 2) << c.says;
        EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    }
}

}  // namespace
