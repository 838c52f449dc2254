/*
 * Turns a PrintRequest into a Report. It checks for rows, finds and reads the named template,
 * parses it and reads its paper. It then renders the template once per row, with the standard
 * values, the row's columns and the request's variables, and adds each result as pages. Any
 * failure returns no report together with the message to show.
 */
#include "report_builder.h"

#include "clock.h"
#include "page_template.h"
#include "tdm.h"
#include "template_lookup.h"

#include <QFile>

namespace {

util::TextResult readTemplate(const TDM& tdm, const QString& name) {
    // The lookup's own error, such as a template that cannot be found, is passed on unchanged.
    const util::TextResult path =
        report_templates::find(report_templates::searchFolders(tdm.dataFolder()), name);
    if (!path.ok())
        return path;
    QFile file(path.value);
    if (!file.open(QIODevice::ReadOnly))
        return util::TextResult::failure(QStringLiteral("打印模板无法读取：") + path.value);
    return util::TextResult::success(QString::fromUtf8(file.readAll()));
}

QVariantMap standardValues(const TDM& tdm) {
    // Company name, phone and print time, available to every template. The time is read once per
    // prepareReport, so every page shows the same time.
    return {{QStringLiteral("cs_comp"), tdm.settings().cs.comp},
            {QStringLiteral("cs_lxdh"), tdm.settings().cs.lxdh},
            {QStringLiteral("print_time"), tdm.clock().now()}};
}

// Later inserts overwrite earlier ones: a column named print_time hides the clock, and a variable
// memo_kdr hides a column of that name.
QVariantMap pageValues(QVariantMap values, const Row& row, const QVariantMap& variables) {
    for (int i = 0; i < row.columnCount(); ++i)
        values.insert(row.columnName(i), row.valueAt(i));
    values.insert(variables);
    return values;
}

PreparedReport failed(QString error) {
    return {nullptr, std::move(error)};
}

} // namespace

PreparedReport prepareReport(const TDM& tdm, const PrintRequest& request) {
    // Checked before the template is read, so an empty request never reports a missing template.
    if (request.rows.empty())
        return failed(kNothingToPrint);
    const util::TextResult text = readTemplate(tdm, request.templateName);
    if (!text.ok())
        return failed(text.error);
    const PageTemplate page(text.value);
    const QString templateError = QStringLiteral("打印模板%1有错误：").arg(request.templateName);
    if (!page.error().isEmpty())
        return failed(templateError + page.error());
    auto report =
        std::make_unique<Report>(request.templateName, PageSetup::fromTemplate(text.value));
    const QVariantMap standard = standardValues(tdm);
    for (const Row& row : request.rows) {
        const util::TextResult html = page.render(pageValues(standard, row, request.variables));
        // One row that fails to render drops the whole report, including the pages already added.
        if (!html.ok())
            return failed(templateError + html.error);
        report->addPages(html.value);
    }
    return {std::move(report), {}};
}
