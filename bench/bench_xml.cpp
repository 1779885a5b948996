// Loading a 5 MB document into the node tree, against Expat alone parsing
// the same bytes with empty handlers: the price of building the tree.
#include "engine/core/xmlNode.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdlib>
#include <string>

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
                s += ">" + std::to_string(serial * 13 % 1000) + ".5</" + name + ">\n";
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

void loadTree(benchmark::State& state)
{
    const std::string& doc = document();
    for (auto _ : state) {
        Engine::cXmlNode root;
        std::string error;
        if (!root.loadBytes(doc.data(), doc.size(), error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(root.getChildCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}

void XMLCALL onStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL onEnd(void*, const XML_Char*) {}
void XMLCALL onText(void*, const XML_Char*, int) {}

void bareExpat(benchmark::State& state)
{
    const std::string& doc = document();
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, onStart, onEnd);
        XML_SetCharacterDataHandler(parser, onText);
        if (XML_Parse(parser, doc.data(), static_cast<int>(doc.size()), XML_TRUE) != XML_STATUS_OK)
            state.SkipWithError("expat failed");
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}

} // namespace

BENCHMARK(loadTree)->Name("xml_load_5MB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(bareExpat)->Name("xml_load_5MB/reference")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
