// Catching the fatal signals: what a crash leaves is written from here.
#include "app/lib/record/CrashGuard.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>
#include <csignal>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/save/SaveStore.h"

namespace app {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr std::size_t kPathMax = 4096;

// Filled in before any signal can arrive; the handler only reads them.
char gRecording[kPathMax];
char gSaveDir[kPathMax];
std::atomic<long> gFrame{0};
long gAbortAt = -1;
bool gRemoveRecording = false;
bool gInstalled = false;

// Appends to a fixed buffer without allocating.
struct Text {
    char data[kPathMax * 2];
    std::size_t size = 0;
    Text& Add(const char* s) {
        while (*s && size + 1 < sizeof data) data[size++] = *s++;
        data[size] = 0;
        return *this;
    }
    Text& Add(long v, int width = 0) {
        char digits[24];
        int n = 0;
        const bool negative = v < 0;
        unsigned long u =
            negative ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
        do {
            digits[n++] = char('0' + u % 10);
            u /= 10;
        } while (u);
        while (n < width) digits[n++] = '0';
        if (negative) digits[n++] = '-';
        while (n > 0) {
            const char c[2] = {digits[--n], 0};
            Add(c);
        }
        return *this;
    }
};

void WriteAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= std::size_t(w);
    }
}

// "20270101-184512", UTC, from the seconds alone (no locale, no locks).
void AddTime(Text& t, std::time_t now) {
    long days = long(now / 86400);
    const long secs = long(now % 86400);
    // Days to a civil date (proleptic Gregorian).
    days += 719468;
    const long era = days / 146097;
    const long doe = days - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    const long day = doy - (153 * mp + 2) / 5 + 1;
    const long month = mp < 10 ? mp + 3 : mp - 9;
    const long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    t.Add(year, 4).Add(month, 2).Add(day, 2).Add("-");
    t.Add(secs / 3600, 2).Add(secs / 60 % 60, 2).Add(secs % 60, 2);
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV (a crash)";
        case SIGABRT:
            return "SIGABRT (an abort)";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        case SIGBUS:
            return "SIGBUS";
        default:
            return "a fatal signal";
    }
}

void OnFatalSignal(int sig) {
    // Changes handed to the save's writer reach the disk first; bounded, since
    // the writer may be what crashed.
    engine::SaveStore::WaitForWritersFromSignal(2000);
    Text stem;
    stem.Add(gSaveDir).Add("/crash-");
    AddTime(stem, std::time(nullptr));
    Text jsonl = stem, txt = stem, note;
    jsonl.Add(".jsonl");
    txt.Add(".txt");
    note.Add(gSaveDir).Add("/").Add(CrashGuard::kNoteName);

    // The recording so far: every line already reached its file.
    const int in = ::open(gRecording, O_RDONLY | O_CLOEXEC);
    const int out = ::open(jsonl.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (in >= 0 && out >= 0) {
        char buffer[8192];
        ssize_t n;
        while ((n = ::read(in, buffer, sizeof buffer)) > 0) WriteAll(out, buffer, std::size_t(n));
    }
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);

    Text head;
    head.Add("beamrun ended by ").Add(SignalName(sig)).Add(" at frame ").Add(gFrame.load());
    head.Add("\nrecording: ").Add(jsonl.data).Add("\nstack:\n");
    const int trace = ::open(txt.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (trace >= 0) {
        WriteAll(trace, head.data, head.size);
        void* frames[64];
        const int depth = backtrace(frames, 64);
        backtrace_symbols_fd(frames, depth, trace);
        ::close(trace);
    }
    // The next start reads this out: what happened, the recording, the trace.
    const int n = ::open(note.data, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (n >= 0) {
        Text lines;
        lines.Add(SignalName(sig)).Add(" at frame ").Add(gFrame.load()).Add("\n");
        lines.Add(jsonl.data).Add("\n").Add(txt.data).Add("\n");
        WriteAll(n, lines.data, lines.size);
        ::close(n);
    }
    // A recording made only for this is kept once, as the copy.
    if (gRemoveRecording) ::unlink(gRecording);
    const char* say = "beamrun: crashed; the recording and a stack trace are in the save folder\n";
    WriteAll(2, say, std::strlen(say));
    // Die of the same signal, so the exit status still tells what happened.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void CopyPath(char* to, const std::string& from) {
    std::strncpy(to, from.c_str(), kPathMax - 1);
    to[kPathMax - 1] = 0;
}

}  // namespace

bool CrashGuard::Catches() {
    return true;
}

void CrashGuard::Install(const std::filesystem::path& recording,
                         const std::filesystem::path& saveDir, bool removeRecording) {
    gRemoveRecording = removeRecording;
    CopyPath(gRecording, std::filesystem::absolute(recording).string());
    CopyPath(gSaveDir, std::filesystem::absolute(saveDir).string());
    if (const char* at = std::getenv("BEAMRUN_ABORT_AT_FRAME"); at && *at)
        gAbortAt = std::strtol(at, nullptr, 10);
    // The first backtrace loads what it needs; inside a handler it must not.
    void* warm[1];
    backtrace(warm, 1);
    struct sigaction sa {};
    sa.sa_handler = OnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (int sig : kSignals) sigaction(sig, &sa, nullptr);
    gInstalled = true;
}

void CrashGuard::Uninstall() {
    if (!gInstalled) return;
    for (int sig : kSignals) ::signal(sig, SIG_DFL);
    gInstalled = false;
}

void CrashGuard::AtFrame(long frame) {
    gFrame.store(frame);
    if (gAbortAt >= 0 && frame == gAbortAt) std::abort();
}

}  // namespace app
