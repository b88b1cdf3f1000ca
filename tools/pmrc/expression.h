#pragma once
// Integer expressions of a script, after the preprocessor has replaced the
// names it knows: numbers, parentheses, unary - ~ ! +, and the binary
// operators of C from * / % down to |, with C's precedence. A cast to a
// type name, as the headers define the window classes ((PSZ)0xffff0003L),
// is passed over. Any name left is one nobody defined.
#include "lexer.h"

#include <optional>
#include <string>

// Whether the token can begin an expression.
bool StartsExpression(const Token& token);

// The value, or nullopt with the message (file and line first) in error.
std::optional<int64_t> ReadExpression(Lexer& lexer, std::string& error);
