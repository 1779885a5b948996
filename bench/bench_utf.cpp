// Throughput of the UTF codecs of engine/core/utf.h against glibc's iconv on
// the same ~10 MB of mixed-script text, in the same run. Both sides return a
// freshly allocated string of the result, sized for the worst case and then
// shrunk, so the comparison is codec against codec and not allocation
// strategy. Bytes processed are the input's bytes. The text is converted in
// pieces of 4096 characters (argument 4096: the size of the texts the engine
// converts, attributes, names, small files) and also whole (argument 0,
// where faulting in the fresh output pages costs as much as converting).
#include "bench/benchRandom.h"
#include "engine/core/utf.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// ---- the text -------------------------------------------------------------

// Markup-like ASCII with words of Latin-1, Cyrillic, CJK and emoji between
// the tags, roughly in the mix of a localised layout or strings file.
std::wstring makeText(std::size_t utf8Bytes)
{
    static const wchar_t* const ascii[] = {L"<Item name=\"", L"\" value=\"", L"\"/>\n", L"<Text id=\"label_",
                                           L"\">", L"</Text>\n", L" position=\"120, 48\"", L"the quick brown fox "};
    static const wchar_t* const latin1[] = {L"caf\u00e9 ", L"Gr\u00f6\u00dfe ", L"na\u00efve ", L"\u00e0 bient\u00f4t ",
                                            L"Stra\u00dfe ", L"se\u00f1or "};
    static const wchar_t* const cyrillic[] = {L"\u043f\u0440\u0438\u0432\u0435\u0442 ", L"\u043c\u0438\u0440 ",
                                              L"\u0434\u043e\u0440\u043e\u0433\u0430 "};
    static const wchar_t* const cjk[] = {L"\u9053\u8def", L"\u5efa\u7269\u3092\u5efa\u3066\u308b", L"\u6f22\u5b57 ",
                                         L"\ud55c\uad6d\uc5b4 "};
    static const wchar_t* const emoji[] = {L"\U0001F600", L"\U0001F680 ", L"\U0001F3F0", L"\U00020BB7"};
    // Deterministic: the same text on every machine and every run.
    cLcg rng(0x5eed);
    std::wstring text;
    std::size_t size = 0;
    auto add = [&](const wchar_t* piece) {
        text += piece;
        size += Engine::utf8FromWide(piece).size();
    };
    while (size < utf8Bytes) {
        const uint32_t pick = rng.below(100);
        if (pick < 55)
            add(ascii[rng.below(std::size(ascii))]);
        else if (pick < 70)
            add(latin1[rng.below(std::size(latin1))]);
        else if (pick < 82)
            add(cyrillic[rng.below(std::size(cyrillic))]);
        else if (pick < 95)
            add(cjk[rng.below(std::size(cjk))]);
        else
            add(emoji[rng.below(std::size(emoji))]);
    }
    return text;
}

// The text in each form, cut into pieces of a given number of characters
// (0: one piece). Every form is cut at the same characters, so no piece
// splits a sequence or a surrogate pair.
struct sPieces {
    std::vector<std::wstring> wide;
    std::vector<std::string> utf8;
    std::vector<std::u16string> utf16;
    std::vector<std::string> utf16le;
};

const sPieces& pieces(std::size_t charsPerPiece)
{
    static const std::wstring whole = makeText(10u << 20);
    static std::map<std::size_t, sPieces> cache;
    auto [it, fresh] = cache.try_emplace(charsPerPiece);
    if (fresh) {
        sPieces& p = it->second;
        const std::size_t step = charsPerPiece ? charsPerPiece : whole.size();
        for (std::size_t at = 0; at < whole.size(); at += step) {
            const std::wstring piece = whole.substr(at, step);
            p.wide.push_back(piece);
            p.utf8.push_back(Engine::utf8FromWide(piece));
            p.utf16.push_back(Engine::utf16FromWide(piece));
            Engine::appendUtf16Le(piece, p.utf16le.emplace_back());
        }
    }
    return it->second;
}

template <class S>
std::size_t byteSize(const S& s)
{
    return s.size() * sizeof(typename S::value_type);
}

template <class S>
std::size_t byteSize(const std::vector<S>& list)
{
    std::size_t n = 0;
    for (const auto& s : list)
        n += byteSize(s);
    return n;
}

// ---- the reference: iconv -------------------------------------------------

// One conversion descriptor per benchmark, reset before each call.
class cIconv {
public:
    cIconv(const char* to, const char* from) : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            std::fprintf(stderr, "iconv_open(%s, %s) failed\n", to, from);
            std::abort();
        }
    }
    ~cIconv() { iconv_close(m_cd); }

    // Converts `in` into a new string of Out, sized `maxUnits` then shrunk.
    template <class Out>
    Out convert(const void* in, std::size_t inBytes, std::size_t maxUnits)
    {
        Out out;
        out.resize(maxUnits);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(static_cast<const char*>(in));
        char* dst = reinterpret_cast<char*>(out.data());
        std::size_t srcLeft = inBytes, dstLeft = byteSize(out);
        if (iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            std::perror("iconv");
            std::abort();
        }
        out.resize((byteSize(out) - dstLeft) / sizeof(typename Out::value_type));
        return out;
    }

private:
    iconv_t m_cd;
};

// ---- the cases ------------------------------------------------------------
// Each converts every piece of the text once per iteration; the argument is
// the piece size in characters (0: the whole text in one call, where page
// faults of the fresh output buffers cost as much as the conversion).

template <auto kForm, class Convert>
void run(benchmark::State& state, Convert convert)
{
    const auto& input = pieces(static_cast<std::size_t>(state.range(0))).*kForm;
    for (auto _ : state)
        for (const auto& piece : input)
            benchmark::DoNotOptimize(convert(piece));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(byteSize(input)));
}

void wideToUtf8Ours(benchmark::State& state)
{
    run<&sPieces::wide>(state, [](const std::wstring& in) { return Engine::utf8FromWide(in); });
}

void wideToUtf8Reference(benchmark::State& state)
{
    cIconv cd("UTF-8", "WCHAR_T");
    run<&sPieces::wide>(state, [&](const std::wstring& in) {
        return cd.convert<std::string>(in.data(), byteSize(in), in.size() * 4);
    });
}

void utf8ToWideOurs(benchmark::State& state)
{
    run<&sPieces::utf8>(state, [](const std::string& in) { return Engine::wideFromUtf8(in); });
}

void utf8ToWideReference(benchmark::State& state)
{
    cIconv cd("WCHAR_T", "UTF-8");
    run<&sPieces::utf8>(state, [&](const std::string& in) {
        return cd.convert<std::wstring>(in.data(), in.size(), in.size());
    });
}

void wideToUtf16Ours(benchmark::State& state)
{
    run<&sPieces::wide>(state, [](const std::wstring& in) { return Engine::utf16FromWide(in); });
}

void wideToUtf16Reference(benchmark::State& state)
{
    cIconv cd("UTF-16LE", "WCHAR_T");
    run<&sPieces::wide>(state, [&](const std::wstring& in) {
        return cd.convert<std::u16string>(in.data(), byteSize(in), in.size() * 2);
    });
}

void wideToUtf16LeBytesOurs(benchmark::State& state)
{
    run<&sPieces::wide>(state, [](const std::wstring& in) {
        std::string bytes;
        Engine::appendUtf16Le(in, bytes);
        return bytes;
    });
}

void wideToUtf16LeBytesReference(benchmark::State& state)
{
    cIconv cd("UTF-16LE", "WCHAR_T");
    run<&sPieces::wide>(state, [&](const std::wstring& in) {
        return cd.convert<std::string>(in.data(), byteSize(in), in.size() * 4);
    });
}

void utf16ToWideOurs(benchmark::State& state)
{
    run<&sPieces::utf16>(state, [](const std::u16string& in) { return Engine::wideFromUtf16(in); });
}

void utf16ToWideReference(benchmark::State& state)
{
    cIconv cd("WCHAR_T", "UTF-16LE");
    run<&sPieces::utf16>(state, [&](const std::u16string& in) {
        return cd.convert<std::wstring>(in.data(), byteSize(in), in.size());
    });
}

void utf16LeBytesToWideOurs(benchmark::State& state)
{
    run<&sPieces::utf16le>(state, [](const std::string& in) { return Engine::wideFromUtf16Le(in.data(), in.size()); });
}

void utf16LeBytesToWideReference(benchmark::State& state)
{
    cIconv cd("WCHAR_T", "UTF-16LE");
    run<&sPieces::utf16le>(state, [&](const std::string& in) {
        return cd.convert<std::wstring>(in.data(), in.size(), in.size() / 2);
    });
}

struct sCase {
    const char* name;
    void (*ours)(benchmark::State&);
    void (*reference)(benchmark::State&);
};

const sCase kCases[] = {
    {"WideToUtf8", wideToUtf8Ours, wideToUtf8Reference},
    {"Utf8ToWide", utf8ToWideOurs, utf8ToWideReference},
    {"WideToUtf16", wideToUtf16Ours, wideToUtf16Reference},
    {"WideToUtf16LeBytes", wideToUtf16LeBytesOurs, wideToUtf16LeBytesReference},
    {"Utf16ToWide", utf16ToWideOurs, utf16ToWideReference},
    {"Utf16LeBytesToWide", utf16LeBytesToWideOurs, utf16LeBytesToWideReference},
};

} // namespace

int main(int argc, char** argv)
{
    for (const auto& c : kCases) {
        for (auto [side, fn] : {std::pair{"ours", c.ours}, std::pair{"reference", c.reference}})
            benchmark::RegisterBenchmark((std::string(c.name) + "/" + side).c_str(), fn)
                ->Arg(4096)
                ->Arg(0)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
