// Links every object of the window's core without the drawing: a call from the core into the drawing
// that does not go through the frame function the drawing sets is an undefined symbol here.
int main() {
  return 0;
}
