// Tests of reading the sign-in page's hidden form fields, as the `signin` command posts them back.
#include "game/app/SignInScript.h"

#include <gtest/gtest.h>

namespace game::test {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Feeds small pages to HiddenFormFields and compares the name and value pairs it returns with an
// expected list. The lists are vectors, so a wrong order, an extra field or a repeated one fails
// as well as a wrong value.
TEST(SignInScriptTest, HiddenFieldsAreReadInPageOrderWithTheirValuesDecoded) {
    struct Case {
        const char* what;
        const char* html;
        Fields expected;
    };
    // Neighbouring raw strings join into one page. The rules covered: visible inputs are left out,
    // a missing value counts as an empty one, and a tag cut off at the end keeps the fields read
    // before it.
    const Case cases[] = {
        {"a form with visible and hidden inputs",
         R"(<form method="post"><input name="account"><input type="hidden" name="state" value="s1">)"
         R"(<input type="password" name="password"><input type="hidden" name="redirect_uri" value="http://127.0.0.1:5/callback"></form>)",
         {{"state", "s1"}, {"redirect_uri", "http://127.0.0.1:5/callback"}}},
        {"single quotes, entities, and attributes in any order",
         R"(<input value='a&amp;b&quot;c' name='scope' type='hidden'/>)",
         {{"scope", "a&b\"c"}}},
        {"an empty value and a missing one",
         R"(<input type="hidden" name="a" value=""><input type="hidden" name="b">)",
         {{"a", ""}, {"b", ""}}},
        {"a name attribute is not matched inside another's name",
         R"(<input type="hidden" data-name="x" name="code_challenge" value="c">)",
         {{"code_challenge", "c"}}},
        {"an unterminated tag ends the list",
         R"(<input type="hidden" name="a" value="1"><input type="hidden)",
         {{"a", "1"}}},
        {"no form", "<p>Signed in.</p>", {}},
    };
    // A failed case prints its description and the loop goes on to the next.
    for (const Case& c : cases) {
        EXPECT_EQ(HiddenFormFields(c.html), c.expected) << c.what;
    }
}

} // namespace
} // namespace game::test
