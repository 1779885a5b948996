// The instructions do what vs.1.1 defines, which the data's shaders count on:
// scalar instructions (rcp, rsq, exp, log, expp, logp) read the w of the
// swizzled source, so that a replicate swizzle picks the component; the
// matrix instructions read consecutive registers from their second source;
// mov to a0.x rounds down.
#include "engine/media/vertexShaderCode.h"

#include "engine/platform/graphics.h"

#include <array>
#include <cstdint>
#include <string>

namespace Engine {

namespace {

constexpr uint32_t tokenEnd = 0x0000FFFF;
// Compared with the low 16 bits only, because a comment token carries its length above them; the
// end token is compared whole.
constexpr uint32_t tokenComment = 0xFFFE;
// vs.1.1 takes 128 instruction slots; every instruction takes one or more.
constexpr uint32_t maxInstructions = 128;

// The values are those of bits 28 to 30 of a parameter token and also the row numbers of
// registerTable, so neither can be reordered alone.
enum eRegisterType : uint32_t {
    regTemp = 0,
    regInput = 1,
    regConst = 2,
    regAddress = 3,
    regRastOut = 4,
    regAttrOut = 5,
    regTexCoordOut = 6,
};

// What a parameter token may name: the index must stay below count, and the two flags say whether
// an instruction may read or write the register.
struct sRegisterRow {
    eRegisterType type;
    const char* name;
    uint32_t count;
    bool source;
    bool destination;
};
// The names appear in error messages only; registerText spells the registers for the generated
// code. Constants are not destinations, so a shader that writes one is refused.
constexpr std::array registerTable{
    sRegisterRow{regTemp, "r", 12, true, true},
    sRegisterRow{regInput, "v", 16, true, false},
    sRegisterRow{regConst, "c", platform::vertexConstantCount, true, false},
    sRegisterRow{regAddress, "a", 1, false, true},
    sRegisterRow{regRastOut, "o", 3, false, true},
    sRegisterRow{regAttrOut, "oD", 2, false, true},
    sRegisterRow{regTexCoordOut, "oT", 8, false, true},
};
static_assert(registerTable.size() == regTexCoordOut + 1, "one row per register type, in their order");

enum class eOp {
    nop, mov, add, sub, mad, mul, rcp, rsq, dp3, dp4, min, max, slt, sge,
    exp, log, lit, dst, frc, m4x4, m4x3, m3x4, m3x3, m3x2, expp, logp,
};

struct sOpRow {
    uint32_t code;
    eOp op;
    const char* name;
    uint32_t sources;
    // The components the instruction computes; a write mask beyond them
    // leaves the rest of the destination as it was.
    uint32_t computed;
    // Registers the second source spans (the matrix instructions).
    uint32_t rows;
};
// The codes have gaps (18 has no row, and 24 is followed by 78), so rows are found by searching
// for the code, not by indexing with it.
constexpr std::array opTable{
    sOpRow{0, eOp::nop, "nop", 0, 0, 1},      sOpRow{1, eOp::mov, "mov", 1, 0xF, 1},
    sOpRow{2, eOp::add, "add", 2, 0xF, 1},    sOpRow{3, eOp::sub, "sub", 2, 0xF, 1},
    sOpRow{4, eOp::mad, "mad", 3, 0xF, 1},    sOpRow{5, eOp::mul, "mul", 2, 0xF, 1},
    sOpRow{6, eOp::rcp, "rcp", 1, 0xF, 1},    sOpRow{7, eOp::rsq, "rsq", 1, 0xF, 1},
    sOpRow{8, eOp::dp3, "dp3", 2, 0xF, 1},    sOpRow{9, eOp::dp4, "dp4", 2, 0xF, 1},
    sOpRow{10, eOp::min, "min", 2, 0xF, 1},   sOpRow{11, eOp::max, "max", 2, 0xF, 1},
    sOpRow{12, eOp::slt, "slt", 2, 0xF, 1},   sOpRow{13, eOp::sge, "sge", 2, 0xF, 1},
    sOpRow{14, eOp::exp, "exp", 1, 0xF, 1},   sOpRow{15, eOp::log, "log", 1, 0xF, 1},
    sOpRow{16, eOp::lit, "lit", 1, 0xF, 1},   sOpRow{17, eOp::dst, "dst", 2, 0xF, 1},
    sOpRow{19, eOp::frc, "frc", 1, 0xF, 1},   sOpRow{20, eOp::m4x4, "m4x4", 2, 0xF, 4},
    sOpRow{21, eOp::m4x3, "m4x3", 2, 0x7, 3}, sOpRow{22, eOp::m3x4, "m3x4", 2, 0xF, 4},
    sOpRow{23, eOp::m3x3, "m3x3", 2, 0x7, 3}, sOpRow{24, eOp::m3x2, "m3x2", 2, 0x3, 2},
    sOpRow{78, eOp::expp, "expp", 1, 0xF, 1}, sOpRow{79, eOp::logp, "logp", 1, 0xF, 1},
};
// Counts on logp being the last enumerator; an instruction added after it must take its place
// here.
static_assert(opTable.size() == static_cast<size_t>(eOp::logp) + 1, "one row per instruction");

const sOpRow* findOp(uint32_t code)
{
    for (const sOpRow& row : opTable)
        if (row.code == code)
            return &row;
    return nullptr;
}

// What the translated code needs besides the instructions. FLT_MAX stands
// for the infinities of rcp, rsq and log of 0, as vs.1.1 hardware gave them.
constexpr const char* preamble = R"(const float vsMax = 3.402823466e+38;
vec4 vsConstant(int i)
{
    return i >= 0 && i < VS_CONSTANTS ? uConstants[i] : vec4(0.0);
}
float vsRcp(float x)
{
    return x == 1.0 ? 1.0 : (x == 0.0 ? vsMax : 1.0 / x);
}
float vsRsq(float x)
{
    float a = abs(x);
    return a == 1.0 ? 1.0 : (a == 0.0 ? vsMax : inversesqrt(a));
}
float vsLog(float x)
{
    float a = abs(x);
    return a == 0.0 ? -vsMax : log2(a);
}
vec4 vsExpp(float w)
{
    float f = floor(w);
    return vec4(exp2(f), w - f, exp2(w), 1.0);
}
vec4 vsLogp(float w)
{
    float a = abs(w);
    if (a == 0.0)
        return vec4(-vsMax, -vsMax, -vsMax, 1.0);
    float e = floor(log2(a));
    float m = a * exp2(-e);
    if (m >= 2.0) {
        e += 1.0;
        m *= 0.5;
    } else if (m < 1.0) {
        e -= 1.0;
        m *= 2.0;
    }
    return vec4(e, m, log2(a), 1.0);
}
vec4 vsLit(vec4 s)
{
    float power = clamp(s.w, -127.9961, 127.9961);
    float lit = s.x > 0.0 ? s.x : 0.0;
    float specular = s.x > 0.0 && s.y > 0.0 ? exp2(power * log2(s.y)) : 0.0;
    return vec4(1.0, lit, specular, 1.0);
}
void vertexStage(vec4 position, vec4 color, vec4 texCoord, out vec4 clipPosition, out vec4 diffuse, out vec4 texCoord0)
{
    vec4 v[16];
    for (int i = 0; i < 16; ++i)
        v[i] = vec4(0.0, 0.0, 0.0, 1.0);
    v[0] = position;
    v[5] = color;
    v[7] = texCoord;
    vec4 r[12];
    for (int i = 0; i < 12; ++i)
        r[i] = vec4(0.0);
    int a0 = 0;
    vec4 oPos = vec4(0.0, 0.0, 0.0, 1.0);
    vec4 oFog = vec4(0.0);
    vec4 oPts = vec4(0.0);
    vec4 oD[2];
    oD[0] = vec4(1.0);
    oD[1] = vec4(0.0);
    vec4 oT[8];
    for (int i = 0; i < 8; ++i)
        oT[i] = vec4(0.0, 0.0, 0.0, 1.0);
    vec4 t;
)";

// Closes the vertexStage function that the preamble opens. The other output registers can be
// written by a shader, but their values end here.
constexpr const char* postamble = R"(    clipPosition = oPos;
    diffuse = oD[0];
    texCoord0 = oT[0];
}
)";

// One decoded parameter token. A destination fills mask and keeps the default swizzle; a source
// fills swizzle, negate and relative and keeps the full mask. The swizzle holds two bits per
// component, lowest first: 0xE4 is 11 10 01 00, which selects 0, 1, 2, 3.
struct sOperand {
    eRegisterType type = regTemp;
    uint32_t index = 0;
    bool relative = false;
    uint32_t swizzle = 0xE4; // x, y, z, w
    bool negate = false;
    uint32_t mask = 0xF;
};

// Translates in one pass: run walks the tokens, instruction decodes one operation and appends its
// statements to m_source, and parameter decodes and checks each operand. The first failure sets
// the reason and returns false up to run. The position, instruction count and text are not reset,
// so an object serves for a single run.
class cTranslator {
public:
    // The division drops one to three trailing bytes that do not make a whole token.
    cTranslator(const void* code, size_t size) : m_bytes(static_cast<const uint8_t*>(code)), m_count(size / 4) {}

    bool run(std::string& source, std::string& reason)
    {
        if (!m_bytes || m_count == 0)
            return fail(reason, "the code is empty");
        uint32_t version = 0;
        // Cannot fail here, since at least one token was just established.
        next(version);
        if (version != 0xFFFE0100 && version != 0xFFFE0101)
            return fail(reason, "the version token " + hex(version) + " is not vs.1.0 or vs.1.1");
        // The define must precede the preamble, whose vsConstant uses it. uConstants is not
        // declared in the generated text, so the program that takes it in has to supply it.
        m_source = std::string("#define VS_CONSTANTS ") + std::to_string(platform::vertexConstantCount) + "\n"
                   + preamble;
        uint32_t token = 0;
        while (next(token)) {
            // The only place that hands text to the caller, so a refused shader never yields a
            // partial stage.
            if (token == tokenEnd) {
                source = m_source + postamble;
                return true;
            }
            // The length is in bits 16 to 30: 0x0003FFFE skips the three tokens after it. Skipping
            // matters because a comment's contents could look like instructions or an end token.
            if ((token & 0xFFFF) == tokenComment) {
                const uint32_t length = (token >> 16) & 0x7FFF;
                // m_next never exceeds m_count, so the subtraction cannot wrap. A comment that
                // ends exactly at the end of the code passes here, and the loop then reports the
                // absent end token.
                if (length > m_count - m_next)
                    return fail(reason, "a comment at token " + std::to_string(m_next - 1) + " runs past the end of the code");
                m_next += length;
                continue;
            }
            // Counted before decoding, so messages number instructions from 1. The 128th is
            // accepted and the 129th refused; a nop counts, a comment does not.
            if (++m_instruction > maxInstructions)
                return fail(reason, "more than " + std::to_string(maxInstructions) + " instructions");
            if (!instruction(token, reason))
                return false;
        }
        return fail(reason, "the code ends without its end token");
    }

private:
    // Gives eight digits, highest first, so 0x12 becomes 0x00000012.
    static std::string hex(uint32_t value)
    {
        static const char digits[] = "0123456789ABCDEF";
        std::string text = "0x";
        for (int shift = 28; shift >= 0; shift -= 4)
            text += digits[(value >> shift) & 0xF];
        return text;
    }

    // Returns false so that a caller can set the reason and leave in one statement.
    bool fail(std::string& reason, const std::string& what)
    {
        reason = what;
        return false;
    }

    // The bytes are read only here, after the bounds check. Assembling them one by one works at
    // any alignment and host byte order: 01 01 FE FF gives 0xFFFE0101. At the end, neither token
    // nor position changes.
    bool next(uint32_t& token)
    {
        if (m_next >= m_count)
            return false;
        const uint8_t* b = m_bytes + m_next * 4;
        token = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        ++m_next;
        return true;
    }

    std::string where(const sOpRow& op) const
    {
        return "instruction " + std::to_string(m_instruction) + " (" + op.name + ")";
    }

    // A parameter token of the instruction; registers are checked against
    // what this version has.
    bool parameter(const sOpRow& op, bool destination, uint32_t rows, sOperand& operand, std::string& reason)
    {
        uint32_t token = 0;
        if (!next(token))
            return fail(reason, "the code is cut off in " + where(op));
        // Bit 31 marks a parameter token. Without this check, an instruction short of an operand
        // would swallow the next instruction as one.
        if (!(token & 0x80000000u))
            return fail(reason, "token " + hex(token) + ", where " + where(op) + " has a parameter, is not one");
        // Three bits can also give 7, which has no row, so the range check has to come before the
        // table is indexed.
        const uint32_t type = (token >> 28) & 0x7;
        if (type >= registerTable.size())
            return fail(reason, where(op) + " names a register of type " + std::to_string(type)
                                    + ", which vertex shaders do not have");
        const sRegisterRow& row = registerTable[type];
        operand.type = row.type;
        operand.index = token & 0x1FFF;
        operand.relative = (token >> 13) & 1;
        const std::string name = std::string(row.name) + std::to_string(operand.index);
        if (destination ? !row.destination : !row.source)
            return fail(reason, where(op) + " cannot " + (destination ? "write " : "read ") + name);
        // For a matrix instruction the whole span must fit: m4x4 from c94 needs c94 to c97, and 94
        // + 4 exceeds 96. For a constant read through a0 this covers only the written index;
        // vsConstant checks the sum when the shader runs.
        if (operand.index + rows > row.count)
            return fail(reason, where(op) + ": "
                                    + (rows > 1 ? "registers " + name + " to " + row.name
                                                      + std::to_string(operand.index + rows - 1) + " are"
                                                : "register " + name + " is")
                                    + " out of range (" + row.name + "0.." + row.name
                                    + std::to_string(row.count - 1) + ")");
        // A destination keeps its write mask in bits 16 to 19, with x lowest, and must have bits
        // 20 to 27 clear. A source uses bits 16 to 23 for its swizzle and 24 to 27 for its
        // modifier.
        if (destination) {
            operand.mask = (token >> 16) & 0xF;
            if (operand.relative)
                return fail(reason, where(op) + " writes " + name + " through a0");
            if ((token >> 20) & 0xFF)
                return fail(reason, where(op) + " has a result modifier or shift, which vertex shaders do not have");
            if (operand.mask == 0)
                return fail(reason, where(op) + " writes no component of " + name);
            // A mask of 1 is x alone. instruction relies on this when it turns every write to a0
            // into a single integer assignment.
            if (type == regAddress && (op.op != eOp::mov || operand.mask != 1))
                return fail(reason, where(op) + ": only mov writes a0, and only its x");
            return true;
        }
        if (operand.relative && type != regConst)
            return fail(reason, where(op) + " reads " + name + " through a0, which only constants allow");
        operand.swizzle = (token >> 16) & 0xFF;
        const uint32_t modifier = (token >> 24) & 0xF;
        if (modifier > 1)
            return fail(reason, where(op) + " has source modifier " + std::to_string(modifier)
                                    + " on " + name + "; vertex shaders only negate");
        operand.negate = modifier == 1;
        return true;
    }

    // Spells a register in the generated code; offset steps through the rows of a matrix. Relative
    // constants go through vsConstant, which gives zeros outside the range: index 10 with offset 2
    // becomes vsConstant(a0 + 12).
    static std::string registerText(const sOperand& operand, uint32_t offset)
    {
        const std::string index = std::to_string(operand.index + offset);
        switch (operand.type) {
        case regTemp:
            return "r[" + index + "]";
        case regInput:
            return "v[" + index + "]";
        case regConst:
            return operand.relative ? "vsConstant(a0 + " + index + ")" : "uConstants[" + index + "]";
        case regRastOut: {
            static const char* const names[] = {"oPos", "oFog", "oPts"};
            // Within bounds because parameter allows this type only the indices 0 to 2.
            return names[operand.index];
        }
        case regAttrOut:
            return "oD[" + index + "]";
        case regTexCoordOut:
            return "oT[" + index + "]";
        case regAddress:
            break;
        }
        return "a0";
    }

    // The identity swizzle is left out. Otherwise the lowest two bits choose the first letter, so
    // 0xFF gives .wwww and 0x00 gives .xxxx. The parentheses around a negated operand let callers
    // append .w or .xyz to it as a whole.
    static std::string sourceText(const sOperand& operand, uint32_t offset = 0)
    {
        std::string text = registerText(operand, offset);
        if (operand.swizzle != 0xE4) {
            text += '.';
            for (int c = 0; c < 4; ++c)
                text += "xyzw"[(operand.swizzle >> (2 * c)) & 3];
        }
        return operand.negate ? "(-" + text + ")" : text;
    }

    // The rows of a matrix instruction: dot products of the first source
    // with the registers from the second one on.
    static std::string matrix(const sOperand* s, uint32_t rows, bool three)
    {
        std::string text = "vec4(";
        for (uint32_t row = 0; row < 4; ++row) {
            if (row)
                text += ", ";
            // Zeros fill the vector up to four components. They never reach the destination: m3x2
            // yields two dot products and two zeros, and its computed mask 0x3 drops the zeros.
            if (row >= rows) {
                text += "0.0";
                continue;
            }
            text += three ? "dot(" + sourceText(s[0]) + ".xyz, " + sourceText(s[1], row) + ".xyz)"
                          : "dot(" + sourceText(s[0]) + ", " + sourceText(s[1], row) + ")";
        }
        return text + ")";
    }

    // Builds the right-hand side of an assignment to the vec4 t, so scalar results are wrapped in
    // vec4, which copies them to all components. Operands arrive as complete terms, so the
    // products and sums need no further parentheses.
    static std::string expression(eOp op, const sOperand* s)
    {
        const auto a = [&] { return sourceText(s[0]); };
        const auto b = [&] { return sourceText(s[1]); };
        switch (op) {
        case eOp::nop:
            break;
        case eOp::mov:
            return a();
        case eOp::add:
            return a() + " + " + b();
        case eOp::sub:
            return a() + " - " + b();
        case eOp::mad:
            return a() + " * " + b() + " + " + sourceText(s[2]);
        case eOp::mul:
            return a() + " * " + b();
        case eOp::rcp:
            // The w is taken after the swizzle: r0 with swizzle 0x00 becomes r[0].xxxx.w, which is
            // its x.
            return "vec4(vsRcp(" + a() + ".w))";
        case eOp::rsq:
            return "vec4(vsRsq(" + a() + ".w))";
        case eOp::dp3:
            return "vec4(dot(" + a() + ".xyz, " + b() + ".xyz))";
        case eOp::dp4:
            return "vec4(dot(" + a() + ", " + b() + "))";
        case eOp::min:
            return "min(" + a() + ", " + b() + ")";
        case eOp::max:
            return "max(" + a() + ", " + b() + ")";
        case eOp::slt:
            // The comparison gives booleans, and vec4 turns them into 1.0 and 0.0 per component.
            return "vec4(lessThan(" + a() + ", " + b() + "))";
        case eOp::sge:
            return "vec4(greaterThanEqual(" + a() + ", " + b() + "))";
        case eOp::exp:
            return "vec4(exp2(" + a() + ".w))";
        case eOp::log:
            return "vec4(vsLog(" + a() + ".w))";
        case eOp::lit:
            return "vsLit(" + a() + ")";
        case eOp::dst:
            return "vec4(1.0, " + a() + ".y * " + b() + ".y, " + a() + ".z, " + b() + ".w)";
        case eOp::frc:
            return "fract(" + a() + ")";
        case eOp::m4x4:
            return matrix(s, 4, false);
        case eOp::m4x3:
            return matrix(s, 3, false);
        case eOp::m3x4:
            return matrix(s, 4, true);
        case eOp::m3x3:
            return matrix(s, 3, true);
        case eOp::m3x2:
            return matrix(s, 2, true);
        case eOp::expp:
            return "vsExpp(" + a() + ".w)";
        case eOp::logp:
            return "vsLogp(" + a() + ".w)";
        }
        // Reached only for nop, which instruction handles before it asks for an expression.
        return "t";
    }

    // Consumes the instruction's parameter tokens in stream order, destination first, and appends
    // its statements. Nothing is appended until all operands have passed their checks.
    bool instruction(uint32_t token, std::string& reason)
    {
        const sOpRow* op = findOp(token & 0xFFFF);
        // Bit 31 set here means a parameter token where an instruction is due, such as one operand
        // too many. next has already moved on, so the token's own position is m_next - 1.
        if (!op || (token & 0x80000000u))
            return fail(reason, "instruction " + std::to_string(m_instruction) + " has the unknown code "
                                    + hex(token & 0xFFFF) + " (token " + std::to_string(m_next - 1) + ")");
        if (op->op == eOp::nop)
            return true;
        sOperand destination;
        if (!parameter(*op, true, 1, destination, reason))
            return false;
        sOperand sources[3];
        // Only the second source spans several registers, and only for the matrix instructions;
        // the others have a row count of 1.
        for (uint32_t i = 0; i < op->sources; ++i)
            if (!parameter(*op, false, i == 1 ? op->rows : 1, sources[i], reason))
                return false;
        // The full result goes to t before any component is stored, so a destination that is also
        // a source is still read with its old value.
        m_source += "    t = " + expression(op->op, sources) + ";\n";
        if (destination.type == regAddress) {
            // int alone would cut toward zero: -1.5 has to give -2, not -1.
            m_source += "    a0 = int(floor(t.x));\n";
            return true;
        }
        // m3x3 computes 0x7, so a write mask of 0xF stores x, y and z and leaves w alone.
        const uint32_t mask = destination.mask & op->computed;
        // With a mask of w only, m3x3 has nothing to store, and an empty component list would not
        // be valid code.
        if (mask == 0)
            return true;
        std::string components;
        for (int c = 0; c < 4; ++c)
            if (mask & (1u << c))
                components += "xyzw"[c];
        const std::string target = registerText(destination, 0);
        // A mask of 0x5 on r0 gives r[0].xz = t.xz.
        m_source += mask == 0xF ? "    " + target + " = t;\n"
                                : "    " + target + "." + components + " = t." + components + ";\n";
        return true;
    }

    // Points into the caller's buffer, which must stay alive during run.
    const uint8_t* m_bytes;
    size_t m_count;
    // Index of the next token to read, in tokens rather than bytes.
    size_t m_next = 0;
    uint32_t m_instruction = 0;
    std::string m_source;
};

} // namespace

// Both strings are cleared first, so old contents never survive: a failure leaves source empty, a
// success leaves reason empty.
bool translateVertexShader(const void* code, size_t size, std::string& source, std::string& reason)
{
    source.clear();
    reason.clear();
    return cTranslator(code, size).run(source, reason);
}

} // namespace Engine
