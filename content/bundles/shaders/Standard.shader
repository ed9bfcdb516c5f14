opaque shader source: nothing renders on the headless host
