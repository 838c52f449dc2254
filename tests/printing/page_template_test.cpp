/*
 * Checks PageTemplate, a mustache-style filler that replaces {{name}} with escaped values and
 * offers as_money, as_capitals and as_date sections to format what they enclose. filled renders
 * one template with a value map and expects success, so each case compares just the output; the
 * error test shows that an unclosed section is caught when the template is built and a misused
 * section only when it is rendered.
 */
#include "page_template.h"

#include <gtest/gtest.h>

namespace {

QString filled(const QString& text, const QVariantMap& values) {
    const util::TextResult html = PageTemplate(text).render(values);
    EXPECT_TRUE(html.ok()) << html.error.toStdString();
    return html.value;
}

} // namespace

TEST(PageTemplate, FillsValuesEscapedAndFormatted) {
    struct Case {
        const char* text;
        QVariant value;
        QString expected;
    };
    const std::vector<Case> cases = {
        // What a user typed shows as typed: never markup, never a tag.
        {"{{v}}", "<b>王&\"五'</b>", "&lt;b&gt;王&amp;&quot;五&apos;&lt;/b&gt;"},
        {"{{v}}", "{{memo_kdr}}", "{{memo_kdr}}"},
        {"{{v}}", QVariant(), ""},
        {"{{missing}}", 1, ""},
        {"{{v}}", 0.1 + 0.2, "0.3"},
        {"{{v}}", QDate(2024, 3, 5), "2024-03-05"},
        {"{{v}}", QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)), "2024-03-05 08:09:10"},
        {"{{#as_money}}{{v}}{{/as_money}}", 1234.5, "1234.50"},
        {"{{#as_money}}{{v}}{{/as_money}}", "-500", "-500.00"},
        {"{{#as_money}}{{v}}{{/as_money}}", "<1>", "&lt;1&gt;"},
        {"{{#as_capitals}}{{v}}{{/as_capitals}}", 1234.56, "壹仟贰佰叁拾肆元伍角陆分"},
        {"{{#as_capitals}}{{v}}{{/as_capitals}}", -500, "负伍佰元整"},
        {"{{#as_capitals}}{{v}}{{/as_capitals}}", "见附件", "见附件"},
        {"{{#as_date}}{{v}}{{/as_date}}", "2024-03-05 09:30:00", "2024-03-05"},
        {"{{#as_date}}{{v}}{{/as_date}}", "<明天>", "&lt;明天&gt;"},
    };
    // Every case also defines memo_kdr, so the second case proves that a value looking like a tag
    // is printed, not expanded. The double sum 0.1 + 0.2 prints as 0.3, and values a section
    // cannot format, such as '<1>' or '见附件', pass through escaped.
    for (const Case& c : cases)
        EXPECT_EQ(filled(c.text, {{"v", c.value}, {"memo_kdr", "张会计"}}), c.expected)
            << c.text << " " << c.value.toString().toStdString();
}

TEST(PageTemplate, ReportsATemplateItCannotFill) {
    const PageTemplate unclosed("<p>{{#rows}}</p>");
    EXPECT_FALSE(unclosed.error().isEmpty());
    EXPECT_FALSE(unclosed.render({}).ok());

    // A formatting section used as a plain value is a mistake in the template.
    const PageTemplate misuse("<p>{{as_money}}</p>");
    // The misused section parses, so its error only appears when rendering.
    EXPECT_TRUE(misuse.error().isEmpty());
    const util::TextResult html = misuse.render({});
    EXPECT_FALSE(html.ok());
    EXPECT_FALSE(html.error.isEmpty());
}
