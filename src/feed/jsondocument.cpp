/*
 * Parses JSON text through nlohmann::json's SAX interface, with the library's document builder
 * wrapped to count nesting. A document that nests too deep throws std::runtime_error; any other
 * malformed text returns a discarded value instead of throwing.
 */
#include "feed/jsondocument.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace {

// The library's own document builder, stopped at the first array or object that would
// nest deeper than MaxJsonDepth.
class TDepthLimitedBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    // false turns off the builder's exceptions, so a syntax error only makes sax_parse return
    // false.
    explicit TDepthLimitedBuilder(nlohmann::json& Result)
        : json_sax_dom_parser(Result, false)
    {
    }

    bool start_object(std::size_t Size) { return Enter() && json_sax_dom_parser::start_object(Size); }
    bool end_object()
    {
        --FDepth;
        return json_sax_dom_parser::end_object();
    }
    bool start_array(std::size_t Size) { return Enter() && json_sax_dom_parser::start_array(Size); }
    bool end_array()
    {
        --FDepth;
        return json_sax_dom_parser::end_array();
    }

    bool TooDeep() const { return FTooDeep; }

private:
    bool Enter()
    {
        // With a limit of 2, the third '[' of [[[1]]] sets FTooDeep, and returning false stops the
        // parse there.
        FTooDeep = ++FDepth > MaxJsonDepth;
        return !FTooDeep;
    }

    int FDepth = 0;
    bool FTooDeep = false;
};

}  // namespace

nlohmann::json ParseJsonDocument(QByteArrayView Text)
{
    nlohmann::json result;
    TDepthLimitedBuilder builder(result);
    const bool parsed = nlohmann::json::sax_parse(Text.begin(), Text.end(), &builder);
    // Checked before parsed, because a depth stop also makes sax_parse return false.
    if (builder.TooDeep())
        throw std::runtime_error("the document nests deeper than " + std::to_string(MaxJsonDepth) + " levels");
    if (!parsed)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return result;
}
