/*
 * Turns infix text into postfix tokens with an operator stack and computes single operations.
 * Value runs go straight to the output, while operators wait on the stack until one that binds no
 * tighter, a closing bracket or the end of the text releases them. Evaluating the tokens is left
 * to the caller, who can feed the operators to Compute.
 */
#include "services/Calculator.h"

#include <cmath>
#include <vector>

int Calculator::Priority(char c) {
  switch (c) {
    case '+':
    case '-':
      return 0;
    case '*':
    case '/':
    case '%':
      return 1;
    case '^':
      return 2;
    default:
      return -1;  // "#", the bottom marker
  }
}

double Calculator::Compute(double left, double right, char op) {
  switch (op) {
    case '+':
      return left + right;
    case '-':
      return left - right;
    case '*':
      return left * right;
    case '/':
      return left / right;
    // std::fmod keeps the sign of the left operand: -7 % 3 gives -1.
    case '%':
      return std::fmod(left, right);
    case '^':
      return std::pow(left, right);
    default:
      return 0;
  }
}

bool Calculator::IsOperator(char c) { return std::string_view("+-*/%^").find(c) != std::string_view::npos; }

bool Calculator::IsLeftAssoc(char c) { return std::string_view("%*+-/").find(c) != std::string_view::npos; }

bool Calculator::IsValue(char c) { return c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'); }

// Brackets and spaces are neither operator nor value, so "(1+2)" gives false.
bool Calculator::IsExpression(std::string_view text) {
  for (char c : text)
    if (!IsOperator(c) && !IsValue(c)) return false;
  return true;
}

// "2+3*4" becomes 2 3 4 * +.
std::deque<std::string> Calculator::PreOrderToPostOrder(std::string_view expression) {
  std::deque<std::string> output;
  // The marker is never popped, so back() is always valid.
  std::vector<char> stack{'#'};
  // A leading minus becomes a subtraction from zero: "-3+5" is read as "0-3+5".
  std::string text =
      !expression.empty() && expression[0] == '-' ? "0" + std::string(expression) : std::string(expression);
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '(') {
      stack.push_back(c);
      ++i;
    } else if (IsOperator(c)) {
      bool left = IsLeftAssoc(c);
      // Equal priority pops only for left-associative operators: "8-3-2" gives 8 3 - 2 -, but
      // "2^3^2" gives 2 3 2 ^ ^. An opening bracket is no operator and stops the loop.
      while (IsOperator(stack.back()) &&
             (left ? Priority(stack.back()) >= Priority(c) : Priority(stack.back()) > Priority(c))) {
        output.emplace_back(1, stack.back());
        stack.pop_back();
      }
      stack.push_back(c);
      ++i;
    } else if (c == ')') {
      // An unmatched ")" empties the stack down to the bottom marker and goes on.
      while (stack.back() != '#') {
        char top = stack.back();
        stack.pop_back();
        if (top == '(') break;
        output.emplace_back(1, top);
      }
      ++i;
    } else if (IsValue(c)) {
      size_t end = i;
      while (end < text.size() && IsValue(text[end])) ++end;
      output.emplace_back(text.substr(i, end - i));
      i = end;
    } else {
      // Other characters, such as spaces, are skipped but still end a value run.
      ++i;
    }
  }
  while (stack.back() != '#') {
    output.emplace_back(1, stack.back());
    stack.pop_back();
  }
  return output;
}
