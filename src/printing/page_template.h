#pragma once

#include "util/text_result.h"

#include <QVariantMap>
#include <memory>

namespace kainjow::mustache {
template <typename string_type> class basic_mustache;
}

// A print template: HTML with mustache tags, parsed once and filled once per
// page. Every {{value}} is HTML-escaped, so text a user typed shows as typed
// and never becomes markup or a tag. Three sections format what they enclose:
//   {{#as_money}}{{expand12}}{{/as_money}}       1234.5 -> 1234.50
//   {{#as_capitals}}{{expand12}}{{/as_capitals}} 1234.5 -> 壹仟贰佰叁拾肆元伍角
//   {{#as_date}}{{expand9}}{{/as_date}}          2024-03-05 10:20:00 -> 2024-03-05
// A text they cannot read is shown as it is.
class PageTemplate {
public:
    explicit PageTemplate(const QString& text);
    ~PageTemplate();
    PageTemplate(const PageTemplate&) = delete;
    PageTemplate& operator=(const PageTemplate&) = delete;

    // Why the text is not a template; empty when it is one.
    QString error() const;
    // The page filled with the values (name -> value); the value is the HTML.
    util::TextResult render(const QVariantMap& values) const;

    // How a value reads in a template: null as nothing, numbers without binary
    // noise (0.1 + 0.2 -> 0.3), dates as yyyy-MM-dd, times as yyyy-MM-dd hh:mm:ss.
    static QString textOf(const QVariant& value);

private:
    std::unique_ptr<kainjow::mustache::basic_mustache<std::string>> template_;
};
