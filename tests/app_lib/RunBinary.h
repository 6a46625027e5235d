/*
 * Helpers for tests that start the program as a real process. RunBeamrun builds the arguments and
 * environment, redirects both output streams to files, waits for the child and returns its exit
 * code with the captured text. TempDir supplies a folder for those files, which must exist before
 * the run because the redirects create files but no directories. EventLines parses a file's text
 * one JSON value per line.
 */
#pragma once
// Runs build/beamrun as a child process, the way automation does.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace testing_app {

struct Outcome {
    // Stays -1 when the child cannot be started, and is also -1 when a signal ends it.
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// How the child is started, beyond its arguments.
struct ChildSetup {
    std::vector<std::string> env;  // "NAME=value" entries that replace or add to ours
    std::string stdoutPath;        // standard output goes here instead of dir/stdout.txt
    std::string binary;            // another build's beamrun instead of this one's
};

inline Outcome RunBeamrun(const std::vector<std::string>& args, const std::filesystem::path& dir,
                          const ChildSetup& setup = {}) {
    const std::string binary =
        setup.binary.empty() ? std::string(BEAMRUN_BINARY_DIR) + "/beamrun" : setup.binary;
    const std::string outFile =
        setup.stdoutPath.empty() ? (dir / "stdout.txt").string() : setup.stdoutPath;
    const std::string errFile = (dir / "stderr.txt").string();
    // posix_spawn wants an array of char pointers ended by null; these point into binary and args,
    // which must stay unchanged until the call.
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        bool replaced = false;
        // The comparison includes the equals sign, so "LANG=C" replaces "LANG=en" but leaves
        // "LANGUAGE=en" alone.
        for (const auto& over : setup.env)
            replaced = replaced ||
                       entry.substr(0, entry.find('=') + 1) == over.substr(0, over.find('=') + 1);
        if (!replaced) envStrings.push_back(entry);
    }
    envStrings.insert(envStrings.end(), setup.env.begin(), setup.env.end());
    std::vector<char*> envp;
    // Pointers are taken only once envStrings is complete, since a growing vector would move its
    // strings and leave them dangling.
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    Outcome o;
    pid_t pid = 0;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // With a caller-chosen stdoutPath the output stays in that file and out is left empty.
    if (setup.stdoutPath.empty()) o.out = ReadFile(outFile);
    o.err = ReadFile(errFile);
    return o;
}

// A fresh, empty folder for one test, removed again when the test ends.
struct TempDir : std::filesystem::path {
    explicit TempDir(const std::string& name)
        : std::filesystem::path(std::filesystem::temp_directory_path() /
                                ("beamrun_app_" + name + "_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(*this);
        std::filesystem::create_directories(*this);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing; an exception leaving
        // a destructor would normally end the process.
        std::filesystem::remove_all(*this, ec);
    }
    // A copy's destructor would delete the folder while the original still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

inline TempDir FreshDir(const std::string& name) {
    // This works without a copy constructor because C++17 builds the returned temporary directly
    // in the caller's object.
    return TempDir(name);
}

// The lines of an --events file, each parsed.
inline std::vector<nlohmann::json> EventLines(const std::string& text) {
    std::vector<nlohmann::json> all;
    std::istringstream in(text);
    // An empty or malformed line makes parse throw.
    for (std::string line; std::getline(in, line);) all.push_back(nlohmann::json::parse(line));
    return all;
}

}  // namespace testing_app
