/*
 * Measures the whole text in GBK bytes and never answers Intermediate, so an edit that would go
 * past maxBytes_ is refused.
 */
#include "gbk_length_validator.h"

#include "gbk_text.h"

GbkLengthValidator::GbkLengthValidator(int maxBytes, QObject* parent)
    : QValidator(parent), maxBytes_(maxBytes) {}

QValidator::State GbkLengthValidator::validate(QString& input, int& /*pos*/) const {
    return gbk::byteLength(input) <= maxBytes_ ? Acceptable : Invalid;
}
