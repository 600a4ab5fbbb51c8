// The variants of `Expression`, listed once: the payload aliases, the variant, the Kind enum
// and the kind names are all made from this list. The order is the variant's order, so it is
// also the order of `Expression::Kind`.
#pragma once

// Each X(name) entry is handed to whatever X the includer defines. With #define X(name) name, for
// example, the list expands to IntegerLiteral, FloatLiteral, … CollectSubquery in this order. Of
// the 50 entries, IntegerLiteral therefore takes index 0 and CollectSubquery index 49, and moving
// one entry renumbers every kind after it in every expansion at once. Every line but the last ends
// in a backslash. An entry appended after CollectSubquery needs a backslash added to that line, or
// the new line falls outside the macro.
#define TARNWICK_EXPRESSION_VARIANTS(X) \
    X(IntegerLiteral)                   \
    X(FloatLiteral)                     \
    X(StringLiteral)                    \
    X(BooleanLiteral)                   \
    X(NullLiteral)                      \
    X(ListLiteral)                      \
    X(MapLiteral)                       \
    X(Variable)                         \
    X(PropertyLookup)                   \
    X(Subscript)                        \
    X(ListSlice)                        \
    X(Parameter)                        \
    X(Or)                               \
    X(Xor)                              \
    X(And)                              \
    X(Not)                              \
    X(Equal)                            \
    X(NotEqual)                         \
    X(LessThan)                         \
    X(LessOrEqual)                      \
    X(GreaterThan)                      \
    X(GreaterOrEqual)                   \
    X(RegexMatch)                       \
    X(IsNull)                           \
    X(IsNotNull)                        \
    X(In)                               \
    X(StartsWith)                       \
    X(EndsWith)                         \
    X(Contains)                         \
    X(Add)                              \
    X(Subtract)                         \
    X(Multiply)                         \
    X(Divide)                           \
    X(Modulo)                           \
    X(Power)                            \
    X(Negate)                           \
    X(FunctionInvocation)               \
    X(CountStar)                        \
    X(CaseExpression)                   \
    X(ListComprehension)                \
    X(QuantifierAll)                    \
    X(QuantifierAny)                    \
    X(QuantifierNone)                   \
    X(QuantifierSingle)                 \
    X(Reduce)                           \
    X(ShortestPath)                     \
    X(PatternComprehension)             \
    X(ExistsSubquery)                   \
    X(CountSubquery)                    \
    X(CollectSubquery)
