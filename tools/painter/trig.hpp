#pragma once
// Sine and cosine from additions and multiplications alone. Those are rounded exactly alike by
// every IEEE 754 machine, while each C library's std::sin has last bits of its own; the
// pictures, drawn from these, come out the same byte for byte wherever they are made.
namespace painter {

double sine(double x);
double cosine(double x);

} // namespace painter
