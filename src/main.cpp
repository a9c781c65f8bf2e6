// scaffold
int main() { return 0; }
