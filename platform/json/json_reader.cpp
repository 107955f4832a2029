#include "platform/json/json_reader.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace json_reader {
namespace {

using Json = nlohmann::json;

// Walks a text without building anything; stops at the first array or object nested deeper than the limit.
// (A filtering callback of the building parse cannot stand in: it rescans an object's members at the end of
// each member that is itself an object, so a text of many such members would cost the square of their number.)
class DepthCheck final : public nlohmann::json_sax<Json> {
public:
    explicit DepthCheck(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Enter(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override { return Enter(); }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        // The parser's text without its tag: "parse error at line 1, column 2: ...".
        const std::string_view text = error.what();
        const std::size_t tagEnd = text.find("] ");
        problem_ = tagEnd == std::string_view::npos ? text : text.substr(tagEnd + 2);
        return false;
    }

    // Why the walk stopped; empty when it did not.
    const std::string& Problem() const { return problem_; }

private:
    bool Enter() {
        if (++depth_ <= maxDepth_) return true;
        problem_ = "nested more than " + std::to_string(maxDepth_) + " levels deep";
        return false;
    }
    bool Leave() {
        --depth_;
        return true;
    }

    const int maxDepth_;
    int depth_ = 0;
    std::string problem_;
};

}  // namespace

Json ParseWithin(std::string_view text, int maxDepth) {
    DepthCheck depth(maxDepth);
    if (!Json::sax_parse(text, &depth)) return Json(Json::value_t::discarded);
    return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}

std::string WhyDiscarded(std::string_view text, int maxDepth) {
    DepthCheck check(maxDepth);
    return Json::sax_parse(text, &check) ? std::string() : check.Problem();
}

}  // namespace json_reader
