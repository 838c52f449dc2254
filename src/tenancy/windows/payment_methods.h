#pragma once

class Database;
class QComboBox;

// Fills a "收费方式：" box with the payment methods (code shown, id kept),
// an empty first entry for none.
void fillPaymentMethods(QComboBox& box, Database& db);
