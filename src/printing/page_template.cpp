/*
 * Wraps a mustache template that is parsed once in the constructor. render() turns every value
 * into text with textOf and adds three formatting lambdas. It then renders and returns either the
 * HTML or the template's error message. Each formatter renders its enclosed tags first and then
 * reads that text as a number or a date.
 */
#include "page_template.h"

#include "money.h"
#include "row.h"
#include "util/money_words.h"

#include <kainjow/mustache.hpp>

namespace mustache = kainjow::mustache;

namespace {

// Surrounding spaces are ignored; text that is not a number gives nullopt, and the formatters then
// show the text unchanged.
std::optional<double> numberIn(const std::string& text) {
    bool ok = false;
    const double d = QString::fromStdString(text).trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// A section that formats the text it encloses. The enclosed tags are rendered
// (and escaped) first; what comes back goes to the page as it is.
mustache::lambda2 formatter(std::function<QString(const std::string& rendered)> format) {
    return [format = std::move(format)](const std::string& text, const mustache::renderer& render) {
        return format(render(text)).toStdString();
    };
}

QString asMoney(const std::string& rendered) {
    const auto d = numberIn(rendered);
    // An empty value, or text such as "免", is not a number and is shown unchanged.
    return d ? Money::fromYuan(*d).toString() : QString::fromStdString(rendered);
}

QString asCapitals(const std::string& rendered) {
    const auto d = numberIn(rendered);
    return d ? util::chineseMoney(Money::fromYuan(*d)) : QString::fromStdString(rendered);
}

QString asDate(const std::string& rendered) {
    const QString text = QString::fromStdString(rendered);
    const QDate date = Row::parseDate(text);
    // Text that Row::parseDate cannot read is shown unchanged.
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : text;
}

} // namespace

PageTemplate::PageTemplate(const QString& text)
    : template_(std::make_unique<mustache::mustache>(text.toStdString())) {}

PageTemplate::~PageTemplate() = default;

QString PageTemplate::error() const {
    return template_->is_valid() ? QString() : QString::fromStdString(template_->error_message());
}

util::TextResult PageTemplate::render(const QVariantMap& values) const {
    if (!template_->is_valid())
        return util::TextResult::failure(error());
    mustache::data page = mustache::data::type::object;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        page.set(it.key().toStdString(), textOf(it.value()).toStdString());
    // Set after the values, so a value named as_money, as_capitals or as_date is replaced by the
    // formatter.
    page.set("as_money", formatter(asMoney));
    page.set("as_capitals", formatter(asCapitals));
    page.set("as_date", formatter(asDate));
    const std::string html = template_->render(page);
    // Checked again after rendering, so an error recorded while rendering becomes a failure
    // instead of partial HTML.
    if (!template_->is_valid())
        return util::TextResult::failure(error());
    return util::TextResult::success(QString::fromStdString(html));
}

QString PageTemplate::textOf(const QVariant& value) {
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Uses 15 significant digits: 1234.5 gives "1234.5", while 12345678901234567 gives
        // "1.23456789012346e+16".
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    default:
        return value.toString();
    }
}
