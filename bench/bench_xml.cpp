// Loading a 5 MB document into the node tree, against Expat alone parsing
// the same bytes with empty handlers: the price of building the tree.
//   - xml_load_5MB: load after load in one process, the heap already
//     holding what an earlier load freed.
//   - xml_first_load_5MB: the one load of a fresh process, the game's case
//     (every document it loads at its start and at each level meets a heap
//     that has held nothing of its size yet). Each measurement starts this
//     program anew with "--first-load ours" (or "reference"), which makes
//     the document, times one load of it (the tree freed again, as in the
//     other case) and writes the nanoseconds to its standard output.
#include "engine/core/xmlNode.h"

#include <benchmark/benchmark.h>
#include <expat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// A deep and wide document in the shape of the engine's layouts and level
// files: nested groups with attributes, indentation, numeric texts.
const std::string& document()
{
    static const std::string doc = [] {
        const char* names[] = {"Object", "Layer", "Position", "Item", "Control", "Sound", "Value", "Group"};
        std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root version=\"3\">\n";
        uint32_t serial = 0;
        auto element = [&](auto&& self, int depth, const std::string& indent) -> void {
            const char* name = names[(serial * 7 + depth) % 8];
            ++serial;
            s += indent + "<" + name + " id=\"" + std::to_string(serial) + "\" name=\"n" + std::to_string(serial % 97)
                 + "\" pos=\"" + std::to_string(serial % 800) + "," + std::to_string(serial % 600) + "\"";
            if (depth == 0) {
                // Appended piece by piece: gcc 12 warns falsely (-Wrestrict) on
                // a chain of string additions that starts from a literal.
                s += '>';
                s += std::to_string(serial * 13 % 1000);
                s += ".5</";
                s += name;
                s += ">\n";
                return;
            }
            s += ">\n";
            for (int i = 0; i < 3; ++i)
                self(self, depth - 1, indent + "  ");
            s += indent + "</" + name + ">\n";
        };
        while (s.size() < (5u << 20))
            element(element, 7, "  ");
        s += "</Root>\n";
        return s;
    }();
    return doc;
}

// One load of the document into a tree, the tree freed again.
bool loadTreeOnce(const std::string& doc, std::string& error)
{
    Engine::cXmlNode root;
    const bool loaded = root.loadBytes(doc.data(), doc.size(), error);
    benchmark::DoNotOptimize(root.getChildCount());
    return loaded;
}

void XMLCALL onStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL onEnd(void*, const XML_Char*) {}
void XMLCALL onText(void*, const XML_Char*, int) {}

bool bareExpatOnce(const std::string& doc, std::string& error)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    const bool parsed = XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), XML_TRUE) == XML_STATUS_OK;
    if (!parsed)
        error = "expat failed";
    XML_ParserFree(parser);
    return parsed;
}

using tLoad = bool (*)(const std::string&, std::string&);

template <tLoad load>
void warm(benchmark::State& state)
{
    const std::string& doc = document();
    std::string error;
    // Untimed: else a run of few iterations (the first one is the slow one
    // of a fresh process) would time the first load, not the warm one.
    if (!load(doc, error))
        state.SkipWithError(error.c_str());
    for (auto _ : state) {
        if (!load(doc, error))
            state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}

// The child's side of xml_first_load_5MB: the document made, one load timed.
int firstLoadChild(std::string_view side)
{
    const tLoad load = side == "ours" ? loadTreeOnce : side == "reference" ? bareExpatOnce : nullptr;
    if (!load) {
        std::fprintf(stderr, "--first-load takes ours or reference\n");
        return 2;
    }
    const std::string& doc = document();
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = load(doc, error);
    const auto took = std::chrono::steady_clock::now() - start;
    if (!loaded) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(took).count()));
    return 0;
}

// Starts this program anew for one first load; its time in seconds, or a
// negative number with the reason in `error`.
double firstLoadInFreshProcess(const char* side, std::string& error)
{
    int out[2];
    if (::pipe(out) != 0) {
        error = "no pipe";
        return -1.0;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(out[0]);
        ::close(out[1]);
        error = "no fork";
        return -1.0;
    }
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::execl("/proc/self/exe", "bench_xml", "--first-load", side, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[64];
    for (;;) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) {
        error = "the fresh process failed";
        return -1.0;
    }
    return std::strtod(text.c_str(), nullptr) / 1e9;
}

void firstLoad(benchmark::State& state, const char* side)
{
    const std::size_t bytes = document().size();
    std::string error;
    for (auto _ : state) {
        const double seconds = firstLoadInFreshProcess(side, error);
        if (seconds < 0.0) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

} // namespace

BENCHMARK(warm<loadTreeOnce>)->Name("xml_load_5MB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(warm<bareExpatOnce>)->Name("xml_load_5MB/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstLoad, ours, "ours")
    ->Name("xml_first_load_5MB/ours")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstLoad, reference, "reference")
    ->Name("xml_first_load_5MB/reference")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 3 && std::string_view(argv[1]) == "--first-load")
        return firstLoadChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
