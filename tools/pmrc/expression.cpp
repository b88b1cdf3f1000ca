/*
 * Computes an integer expression directly from the tokens by recursive descent, in 64-bit
 * arithmetic and without building a tree. Binary descends through the operator levels to Unary and
 * Primary, and Primary goes back to the loosest level inside parentheses. A token that cannot
 * continue the expression is left unread for the caller. On a fault the message goes into the
 * caller's string and an empty result passes up through every level.
 */
#include "expression.h"

#include <array>
#include <string_view>

namespace {

bool IsPunct(const Token& token, std::string_view text) { return token.kind == TokenKind::Punct && token.text == text; }

// Binary operators from the loosest to the tightest.
constexpr std::array<std::array<std::string_view, 3>, 6> kLevels = {{
    {"|", "", ""},
    {"^", "", ""},
    {"&", "", ""},
    {"<<", ">>", ""},
    {"+", "-", ""},
    {"*", "/", "%"},
}};

class Evaluator {
 public:
  Evaluator(Lexer& lexer, std::string& error) : lexer_(lexer), error_(error) {}

  std::optional<int64_t> Binary(size_t level) {
    // The loop groups from the left and the deeper level binds first: 10 - 4 - 3 is 3, and 1 << 2
    // + 1 is 1 << 3, which is 8.
    if (level == kLevels.size()) return Unary();
    std::optional<int64_t> left = Binary(level + 1);
    while (left) {
      const Token& next = lexer_.Peek();
      if (next.kind != TokenKind::Punct) break;
      std::string_view op;
      for (std::string_view candidate : kLevels[level])
        if (!candidate.empty() && next.text == candidate) op = candidate;
      if (op.empty()) break;
      Token opToken = lexer_.Next();
      std::optional<int64_t> right = Binary(level + 1);
      if (!right) return std::nullopt;
      left = Apply(opToken, *left, *right);
    }
    return left;
  }

 private:
  std::optional<int64_t> Apply(const Token& op, int64_t a, int64_t b) {
    if ((op.text == "/" || op.text == "%") && b == 0) return Fail(op, "division by zero");
    // C++ leaves a 64-bit shift by a negative count or by more than 63 undefined.
    if ((op.text == "<<" || op.text == ">>") && (b < 0 || b > 63)) return Fail(op, "shift by " + std::to_string(b));
    if (op.text == "|") return a | b;
    if (op.text == "^") return a ^ b;
    if (op.text == "&") return a & b;
    // Wrapping, as the machine does, rather than overflowing.
    auto wrap = [](uint64_t value) { return static_cast<int64_t>(value); };
    uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
    if (op.text == "<<") return wrap(ua << b);
    if (op.text == ">>") return a >> b;
    if (op.text == "+") return wrap(ua + ub);
    if (op.text == "-") return wrap(ua - ub);
    if (op.text == "*") return wrap(ua * ub);
    // The lowest int64_t divided by -1 does not fit and may trap, for the remainder too. Negating
    // as unsigned wraps instead, and a remainder by -1 is 0 for any number.
    if (b == -1) return op.text == "/" ? wrap(0 - ua) : 0;
    if (op.text == "/") return a / b;
    return a % b;
  }

  std::optional<int64_t> Unary() {
    const Token& next = lexer_.Peek();
    if (IsPunct(next, "-") || IsPunct(next, "~") || IsPunct(next, "!") || IsPunct(next, "+")) {
      char op = lexer_.Next().text[0];
      // Calls itself, so signs may be stacked and the innermost applies first: -~1 is -(-2), which
      // is 2.
      std::optional<int64_t> value = Unary();
      if (!value) return std::nullopt;
      if (op == '-') return static_cast<int64_t>(0 - static_cast<uint64_t>(*value));
      if (op == '~') return ~*value;
      if (op == '!') return *value == 0;
      return value;
    }
    return Primary();
  }

  // ( followed by words and * up to ) and then an operand is a cast.
  bool CastAhead() {
    // Only peeks, starting behind the parenthesis at 0. (PSZ)5 is a cast; (4) is not, as no word
    // follows the parenthesis, nor is (X) at the end of an expression.
    size_t at = 1;
    while (lexer_.Peek(at).kind == TokenKind::Word || IsPunct(lexer_.Peek(at), "*")) ++at;
    return at > 1 && lexer_.Peek(1).kind == TokenKind::Word && IsPunct(lexer_.Peek(at), ")") &&
           StartsExpression(lexer_.Peek(at + 1));
  }

  std::optional<int64_t> Primary() {
    if (IsPunct(lexer_.Peek(), "(")) {
      if (CastAhead()) {
        // Ends for certain, as CastAhead has already seen the closing parenthesis. The type is
        // dropped and the operand's value passes unchanged.
        while (!IsPunct(lexer_.Next(), ")")) {
        }
        // A cast covers just the next operand: in (LONG)2 + 3 it belongs to the 2.
        return Unary();
      }
      lexer_.Next();
      std::optional<int64_t> value = Binary(0);
      if (!value) return std::nullopt;
      if (!IsPunct(lexer_.Peek(), ")")) return Fail(lexer_.Peek(), "expected \")\" in the expression");
      lexer_.Next();
      return value;
    }
    Token token = lexer_.Next();
    switch (token.kind) {
      case TokenKind::Number: return token.number;
      case TokenKind::Word: return Fail(token, token.text + " is not defined");
      case TokenKind::Invalid: return Fail(token, token.text);
      case TokenKind::End: return Fail(token, "expected a number, found the end of the file");
      default: return Fail(token, "expected a number, found \"" + token.text + "\"");
    }
  }

  std::optional<int64_t> Fail(const Token& at, const std::string& message) {
    error_ = Where(at.where) + message;
    return std::nullopt;
  }

  Lexer& lexer_;
  std::string& error_;
};

}  // namespace

// The operators listed are the ones Unary accepts, and the two must stay in step. CastAhead relies
// on this to tell whether an operand follows.
bool StartsExpression(const Token& token) {
  return token.kind == TokenKind::Number || token.kind == TokenKind::Word ||
         (token.kind == TokenKind::Punct &&
          (token.text == "(" || token.text == "-" || token.text == "~" || token.text == "!" || token.text == "+"));
}

std::optional<int64_t> ReadExpression(Lexer& lexer, std::string& error) { return Evaluator(lexer, error).Binary(0); }
