# Thin wrapper over scripts/ for developers who prefer make.
.PHONY: run test build bench clean
run:
	scripts/run
test:
	scripts/test
build:
	scripts/build
bench:
	scripts/build && scripts/bench
clean:
	rm -rf build
