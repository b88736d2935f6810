#pragma once

#include <QString>
#include <QTextStream>

// One "call SERVICE.OPERATION [JSON-ARGS]" against a data directory. Prints the compact JSON
// answer, or the error object, on out; usage problems go to err. Answers the exit code:
// 0 done, 1 the operation failed, 2 a bad call.
int runCliCall(const QString& dataDirectory, const QString& operationName, const QString& argumentsText,
    QTextStream& out, QTextStream& err);
