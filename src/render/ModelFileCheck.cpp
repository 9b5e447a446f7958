#include "render/ModelFileCheck.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <vector>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A plain decimal number no larger than `limit`, or nothing (a sign, a blank, an entity or an
// empty text included).
std::optional<std::size_t> numberUpTo(std::string_view text, std::size_t limit)
{
    if (text.empty())
        return std::nullopt;
    std::size_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<std::size_t>(c - '0');
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

// The value of the attribute `name` in a start tag's attribute text.
std::optional<std::string_view> attribute(std::string_view attributes, std::string_view name)
{
    for (std::size_t at = attributes.find(name); at != std::string_view::npos; at = attributes.find(name, at + 1)) {
        if (at != 0 && !isSpace(attributes[at - 1]))
            continue;
        std::size_t next = at + name.size();
        while (next < attributes.size() && isSpace(attributes[next]))
            ++next;
        if (next == attributes.size() || attributes[next] != '=')
            continue;
        ++next;
        while (next < attributes.size() && isSpace(attributes[next]))
            ++next;
        if (next == attributes.size() || (attributes[next] != '"' && attributes[next] != '\''))
            return std::nullopt;
        const std::size_t close = attributes.find(attributes[next], next + 1);
        if (close == std::string_view::npos)
            return std::nullopt;
        return attributes.substr(next + 1, close - next - 1);
    }
    return std::nullopt;
}

struct IntegerList {
    std::size_t values = 0;
    std::size_t sum = 0;
};

// Whitespace-separated integers, each an optional sign and digits, none beyond `limit`.
std::optional<IntegerList> integerList(std::string_view text, std::size_t limit)
{
    IntegerList list;
    std::size_t at = 0;
    while (true) {
        while (at < text.size() && isSpace(text[at]))
            ++at;
        if (at == text.size())
            return list;
        const std::size_t start = at;
        while (at < text.size() && !isSpace(text[at]))
            ++at;
        std::string_view token = text.substr(start, at - start);
        const bool negative = token.front() == '-';
        if (negative || token.front() == '+')
            token.remove_prefix(1);
        const std::optional<std::size_t> value = numberUpTo(token, limit);
        if (!value)
            return std::nullopt;
        ++list.values;
        // Negative indices count as 0, as the importer reads them.
        list.sum += negative ? 0 : *value;
    }
}

struct Tag {
    std::string_view name;
    std::string_view attributes;
    bool closing = false;
    bool empty = false; // <name ... />
};

struct Accessor {
    std::string_view source;
    std::size_t count = 0;
    std::size_t stride = 1;
    std::size_t offset = 0;
    std::size_t params = 0;
};

// A list of primitives, or the vertex weights of a skin: the counts it declares against the
// values its lists hold.
struct Lists {
    std::string_view kind;
    std::size_t count = 0;
    std::size_t largestOffset = 0;
    std::size_t indexValues = 0; // in <p> or <v>
    std::size_t vcountSum = 0;
};

// The importer reserves room for count x points x inputs indices (polylists: the sum of their
// vertex counts) before it reads them, and room for the sum of a skin's vertex counts; a
// valid file has exactly that many values behind them.
bool listsHoldTheirCounts(const Lists& lists)
{
    if (lists.kind == "vertex_weights")
        return lists.vcountSum <= lists.indexValues / 2;
    std::size_t points = 0;
    if (lists.kind == "triangles")
        points = 3 * lists.count;
    else if (lists.kind == "lines")
        points = 2 * lists.count;
    else if (lists.kind == "polylist")
        points = lists.vcountSum;
    return points <= lists.indexValues && points * (lists.largestOffset + 1) <= lists.indexValues;
}

bool isListsElement(std::string_view name)
{
    constexpr std::array<std::string_view, 8> kinds{"triangles", "lines",    "polylist",  "polygons",
                                                    "tristrips", "trifans", "linestrips", "vertex_weights"};
    return std::find(kinds.begin(), kinds.end(), name) != kinds.end();
}

bool isIntegerListElement(std::string_view name)
{
    return name == "p" || name == "vcount" || name == "v" || name == "h";
}

class ColladaCheck {
public:
    explicit ColladaCheck(std::string_view bytes) : text(bytes), limit(bytes.size()) {}

    bool numbersFit()
    {
        for (std::optional<Tag> tag = nextTag(); tag; tag = nextTag()) {
            if (!(tag->closing ? closeElement(tag->name) : openElement(*tag)))
                return false;
        }
        return accessorsFit();
    }

private:
    // Comments, processing instructions and declarations are stepped over; nothing the checks
    // look at may hide in them.
    std::optional<Tag> nextTag()
    {
        while (true) {
            at = text.find('<', at);
            if (at == std::string_view::npos)
                return std::nullopt;
            if (text.substr(at, 4) == "<!--") {
                at = skipPast("-->");
                continue;
            }
            if (text.substr(at, 9) == "<![CDATA[") {
                at = skipPast("]]>");
                continue;
            }
            if (at + 1 < text.size() && (text[at + 1] == '?' || text[at + 1] == '!')) {
                at = skipPast(">");
                continue;
            }
            return readTag();
        }
    }

    std::size_t skipPast(std::string_view end)
    {
        const std::size_t found = text.find(end, at);
        return found == std::string_view::npos ? text.size() : found + end.size();
    }

    std::optional<Tag> readTag()
    {
        Tag tag;
        std::size_t next = at + 1;
        tag.closing = next < text.size() && text[next] == '/';
        if (tag.closing)
            ++next;
        const std::size_t nameStart = next;
        while (next < text.size() && !isSpace(text[next]) && text[next] != '>' && text[next] != '/')
            ++next;
        tag.name = text.substr(nameStart, next - nameStart);
        const std::size_t attributesStart = next;
        char quote = 0;
        for (; next < text.size(); ++next) {
            const char c = text[next];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            }
        }
        // A tag that never ends: the importer's XML parser refuses the file itself.
        if (next == text.size())
            return std::nullopt;
        tag.empty = text[next - 1] == '/';
        tag.attributes = text.substr(attributesStart, next - attributesStart - (tag.empty ? 1 : 0));
        at = next + 1;
        return tag;
    }

    bool openElement(const Tag& tag)
    {
        std::size_t numbers[4] = {0, 1, 0, 0};
        constexpr std::array<std::string_view, 4> names{"count", "stride", "offset", "set"};
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::optional<std::string_view> value = attribute(tag.attributes, names[i]);
            if (!value)
                continue;
            const std::optional<std::size_t> number = numberUpTo(*value, limit);
            if (!number)
                return false;
            numbers[i] = *number;
        }
        const std::size_t count = numbers[0];

        if (tag.name.ends_with("_array")) {
            if (const std::optional<std::string_view> id = attribute(tag.attributes, "id"))
                arrays[*id] = count;
        } else if (tag.name == "accessor") {
            Accessor accessor;
            accessor.source = attribute(tag.attributes, "source").value_or("");
            if (accessor.source.starts_with('#'))
                accessor.source.remove_prefix(1);
            accessor.count = count;
            accessor.stride = numbers[1];
            accessor.offset = numbers[2];
            accessors.push_back(accessor);
            inAccessor = !tag.empty;
        } else if (tag.name == "param" && inAccessor) {
            ++accessors.back().params;
        } else if (isListsElement(tag.name)) {
            lists = Lists{tag.name, count};
            inLists = true;
            if (tag.empty)
                return closeElement(tag.name);
        } else if (tag.name == "input" && inLists) {
            lists.largestOffset = std::max(lists.largestOffset, numbers[2]);
        } else if (isIntegerListElement(tag.name) && !tag.empty) {
            return readIntegerList(tag.name);
        }
        return true;
    }

    bool closeElement(std::string_view name)
    {
        if (name == "accessor")
            inAccessor = false;
        if (inLists && name == lists.kind) {
            inLists = false;
            return listsHoldTheirCounts(lists);
        }
        return true;
    }

    // The list must be plain text up to its own end tag: an entity, a comment or a CDATA
    // section would hand the importer characters this check never saw.
    bool readIntegerList(std::string_view name)
    {
        const std::size_t end = text.find('<', at);
        if (end == std::string_view::npos || end + 1 == text.size() || text[end + 1] != '/')
            return false;
        const std::optional<IntegerList> list = integerList(text.substr(at, end - at), limit);
        if (!list)
            return false;
        at = end;
        if (!inLists)
            return true;
        if (name == "vcount")
            lists.vcountSum += list->sum;
        else if (name == "p" || name == "v")
            lists.indexValues += list->values;
        return true;
    }

    // Every element an accessor reaches (count elements `stride` apart after `offset`, each as
    // wide as its params) must be in the array it names.
    bool accessorsFit() const
    {
        for (const Accessor& accessor : accessors) {
            if (accessor.count == 0)
                continue;
            const auto array = arrays.find(accessor.source);
            if (array == arrays.end())
                return false;
            const std::size_t width = std::max<std::size_t>(accessor.params, 1);
            if (accessor.offset + (accessor.count - 1) * accessor.stride + width > array->second)
                return false;
        }
        return true;
    }

    std::string_view text;
    std::size_t limit;
    std::size_t at = 0;
    std::map<std::string_view, std::size_t> arrays;
    std::vector<Accessor> accessors;
    bool inAccessor = false;
    Lists lists;
    bool inLists = false;
};

// Judged by content: whatever its name, a file with markup may reach the COLLADA reader.
bool mayBeCollada(std::string_view bytes)
{
    return bytes.find('<') != std::string_view::npos;
}

}

std::optional<std::string> readModelFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string bytes;
    std::array<char, 1 << 16> block;
    while (file.read(block.data(), block.size()) || file.gcount() > 0) {
        bytes.append(block.data(), static_cast<std::size_t>(file.gcount()));
        if (bytes.size() > largestModelFile)
            break;
    }
    return bytes;
}

const char* modelFileRefusal(std::string_view bytes)
{
    if (bytes.size() > largestModelFile)
        return "larger than any model file";
    if (bytes.find('\0') != std::string_view::npos)
        return "NUL byte in model text";
    if (mayBeCollada(bytes) && !ColladaCheck(bytes).numbersFit())
        return "COLLADA numbers that do not fit the file";
    return nullptr;
}
