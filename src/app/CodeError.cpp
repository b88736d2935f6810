/*
 * The what() text is the code alone, or "code: detail" when a detail is given.
 */
#include "app/CodeError.h"

CodeError::CodeError(QString code, QString detail)
    : m_code(std::move(code))
    , m_detail(std::move(detail))
    , m_what((m_detail.isEmpty() ? m_code : m_code + QStringLiteral(": ") + m_detail).toUtf8())
{
}
